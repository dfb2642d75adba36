// The one way into stage play: find the newest numbered file of a stage, refuse a
// damaged one, read it into g_Stage on the loader thread while the caller keeps serving
// its messages, refuse a stage without a hero, and take the start snapshot.
#pragma once
#include <string_view>

class cEdStage;

// Loads the stage nName (with bComplete, completed to its newest numbered file) into
// g_Stage; with pStartStage, that record becomes the start snapshot. 1 when the stage is
// loaded and playable; 0 otherwise, after the messages the failure calls for.
int LoadStage(std::string_view strName, int bComplete, cEdStage* pStartStage);

// LoadStage of a stage the user chose from a menu (the world map, the stage list), its
// name completed: a damaged file fails the load instead of ending the game (the closes
// that its errors ask for are held back), so the menu stays. On 0, *pTold says whether
// the user has had a box about it; the caller tells of the rest (no such file).
int LoadChosenStage(std::string_view strName, cEdStage* pStartStage, bool* pTold);

// 0 when the file is of version 174 or later and its last four bytes are not the end
// code (after the box and a close request); 1 otherwise, also when it does not open.
int CheckStageFile(std::string_view strPath);
