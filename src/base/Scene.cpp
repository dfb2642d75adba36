#include "base/Scene.h"

#include <exception>

#include "base/Failure.h"

cScene::~cScene() = default;
void cScene::Run() {}
void cScene::Init() {}
void cScene::FadeIn() {}
void cScene::FadeOut() {}
void cScene::CollectSurfaces(std::vector<DDSURFACEDATA*>&) {}

void cScene::InitCatchingFaults() {
  // A fault of the set-up is reported and closes the game in order, as a failure.
  try {
    Init();
  } catch (const std::exception& e) { ReportEscapedError(e); }
}
