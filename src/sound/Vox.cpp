/*
 * Plays Ogg music on a set of player channels. Init checks the Ogg engine, holds a device and
 * enables the CreateVox factory. CreateChannels makes the players with it, Play loads a file onto
 * one channel after stopping the current one, and Release deletes the players and drops the
 * device. m_nCurrent is -1 whenever no channel is playing.
 */
#include "sound/Vox.h"

#include "base/Log.h"

cVoxPlayer* CreateVox() {
  // Reuses the open device, else acquires one; null when neither works.
  auto device = plat::audio::currentDevice();
  if (!device) device = plat::audio::acquireDevice(nullptr);
  return device ? new cVoxPlayer(std::move(device)) : nullptr;
}

int cVox::Init() {
  if (!plat::audio::oggEngineAvailable()) {
    ErrorBoxPrintf("oggの初期化に失敗！");
    return 0;
  }
  // Without a sound device Ogg is not at fault: the sound table's start reports the device.
  m_hModule = plat::audio::acquireDevice(nullptr);
  m_pfnCreateVox = m_hModule ? &CreateVox : nullptr;
  if (!m_pfnCreateVox) {
    DebugLog("oggの初期化に失敗！");
    return 0;
  }
  return 1;
}

int cVox::CreateChannels(int n) {
  m_nChannels = n;
  for (cVoxPlayer* p : m_lpPlayers)
    if (p) p->Delete();
  // Old players are deleted first; a negative n leaves no channels.
  m_lpPlayers.assign(n > 0 ? n : 0, nullptr);
  m_nCurrent = -1;
  for (int i = 0; i < n; ++i) {
    m_lpPlayers[i] = m_pfnCreateVox ? m_pfnCreateVox() : nullptr;
    if (!m_lpPlayers[i]) {
      // Players after a failure stay null, and Play refuses null channels.
      OutOfMemory();
      return 0;
    }
  }
  return 1;
}

int cVox::Play(int channel, const char* file, int loop) {
  if (!file || !*file) return 0;
  if (channel < 0 || channel >= static_cast<int>(m_lpPlayers.size()) || !m_lpPlayers[channel]) return 0;
  // Stops whichever channel is playing, so at most one channel plays at a time.
  Stop();
  cVoxPlayer* p = m_lpPlayers[channel];
  p->Close();
  if (!p->Load(file)) {
    // Missing or not an Ogg stream the decoder takes: the music falls silent, the logs say why.
    ReportPrintfDebug("Ogg %s 読み込み失敗", file);
    m_nCurrent = -1;
    return 0;
  }
  // A loop request becomes the largest int as the repeat count.
  p->SetLoop(loop ? 0x7FFFFFFF : 0);
  p->Play();
  m_nCurrent = channel;
  return 1;
}

void cVox::Stop() {
  if (m_nCurrent == -1) return;
  if (m_nCurrent < static_cast<int>(m_lpPlayers.size()) && m_lpPlayers[m_nCurrent]) m_lpPlayers[m_nCurrent]->Stop();
  m_nCurrent = -1;
}

void cVox::Release() {
  for (cVoxPlayer*& p : m_lpPlayers) {
    if (p) p->Delete();
    p = nullptr;
  }
  m_lpPlayers.clear();
  m_nChannels = 0;
  m_nCurrent = -1;
  // Init must run again before CreateChannels can make players.
  m_hModule.reset();
  m_pfnCreateVox = nullptr;
}
