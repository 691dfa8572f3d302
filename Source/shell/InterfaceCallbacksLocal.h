// The shell's interface script callbacks (the rows of InterfaceCallbacks.cpp)
// and the value conversions they share.
#pragma once

#include <cstdint>

struct lua_State;

// A 0..255 byte from a script number: truncated, held to the range (NaN: 0).
uint32_t ScriptByteOf(float value);
// A 0..65535 word from a script number: truncated, held to the range (NaN: 0).
uint32_t ScriptWordOf(float value);

// Screens and the generic element properties.
int ScriptAddIFScreen(lua_State* L);
int ScriptSetIFScreenViewport(lua_State* L);
int ScriptEndIFScreen(lua_State* L);
int ScriptAddIFText(lua_State* L);
int ScriptAddIFFlashyText(lua_State* L);
int ScriptAddIFImage(lua_State* L);
int ScriptAddIFMaskImage(lua_State* L);
int ScriptAddIFBorder(lua_State* L);
int ScriptAddIFModel(lua_State* L);
int ScriptAddIFContainer(lua_State* L);
int ScriptEndIFObj(lua_State* L);
int ScriptIFObjGetCPointer(lua_State* L);
int ScriptIFObjSetScreenPosition(lua_State* L);
int ScriptIFObjSetUseSafezone(lua_State* L);
int ScriptIFObjSetPos(lua_State* L);
int ScriptIFObjGetPos(lua_State* L);
int ScriptIFObjSetBasicRotation(lua_State* L);
int ScriptIFObjSetRelativeRotation(lua_State* L);
int ScriptIFObjSetRotation(lua_State* L);
int ScriptIFObjSetAlpha(lua_State* L);
int ScriptIFObjGetAlpha(lua_State* L);
int ScriptIFObjSetColor(lua_State* L);
int ScriptIFObjGetColor(lua_State* L);
int ScriptIFObjSetZOrder(lua_State* L);
int ScriptIFObjGetZOrder(lua_State* L);
int ScriptIFObjBringToFront(lua_State* L);
int ScriptIFObjSendToBack(lua_State* L);
int ScriptIFObjEnable(lua_State* L);
int ScriptIFObjIsEnabled(lua_State* L);
int ScriptIFObjIsGroup(lua_State* L);
int ScriptIFObjSetVis(lua_State* L);
int ScriptIFObjSetEnabled(lua_State* L);
int ScriptIFObjGetVis(lua_State* L);
int ScriptIFObjSetWidthHeight(lua_State* L);
int ScriptIFObjGetWidthHeight(lua_State* L);
int ScriptIFObjSetPosition(lua_State* L);
int ScriptIFObjGetPosition(lua_State* L);
int ScriptIFObjMouseOver(lua_State* L);
int ScriptIFObjTestHotSpot(lua_State* L);
int ScriptIFObjCreateHotSpot(lua_State* L);
int ScriptIFObjRemoveHotSpot(lua_State* L);

// Text and flashy text.
int ScriptGetFontHeight(lua_State* L);
int ScriptIFTextSetString(lua_State* L);
int ScriptIFTextSetUString(lua_State* L);
int ScriptIFTextSetTextPosition(lua_State* L);
int ScriptIFTextSetFont(lua_State* L);
int ScriptIFTextSetJustify(lua_State* L);
int ScriptIFTextSetTextBreak(lua_State* L);
int ScriptIFTextSetTextScale(lua_State* L);
int ScriptIFTextGetTextScaleX(lua_State* L);
int ScriptIFTextGetTextScaleY(lua_State* L);
int ScriptIFTextGetTextExtent(lua_State* L);
int ScriptIFTextGetDisplayRect(lua_State* L);
int ScriptIFTextSetIntercharacterSpacing(lua_State* L);
int ScriptIFTextGetIntercharacterSpacing(lua_State* L);
int ScriptIFTextSetTextBox(lua_State* L);
int ScriptIFTextGetTextBox(lua_State* L);
int ScriptIFTextSetTextStyle(lua_State* L);
int ScriptIFTextSetLeading(lua_State* L);
int ScriptIFTextGetLeading(lua_State* L);
int ScriptIFFlashyTextSetup(lua_State* L);
int ScriptIFFlashyTextSetTextColor(lua_State* L);
int ScriptIFFlashyTextSetBackground(lua_State* L);
int ScriptIFFlashyTextSetBackgroundSize(lua_State* L);
int ScriptIFFlashyTextSetBackgroundRightJustify(lua_State* L);
int ScriptIFFlashyTextStartFlashiness(lua_State* L);

// Bitmaps, masked bitmaps and borders.
int ScriptIFImageSetTexture(lua_State* L);
int ScriptIFImageGetRect(lua_State* L);
int ScriptIFImageSetRect(lua_State* L);
int ScriptIFImageGetTexCoords(lua_State* L);
int ScriptIFImageSetTexCoords(lua_State* L);
int ScriptIFMaskImageSetMaskTexture(lua_State* L);
int ScriptIFMaskImageSetMaskTexCoords(lua_State* L);
int ScriptIFMaskImageGetMaskTexCoords(lua_State* L);
int ScriptIFBorderSetTexture(lua_State* L);
int ScriptIFBorderGetRect(lua_State* L);
int ScriptIFBorderSetRect(lua_State* L);
int ScriptIFBorderGetTexCoords(lua_State* L);
int ScriptIFBorderSetTexCoords(lua_State* L);

// Model elements.
int ScriptIFModelSetModel(lua_State* L);
int ScriptIFModelSetAnimation(lua_State* L);
int ScriptIFModelQueueAnimation(lua_State* L);
int ScriptIFModelSetAnimationBanks(lua_State* L);
int ScriptIFModelSetAnimationTime(lua_State* L);
int ScriptIFModelUpdateAnimation(lua_State* L);
int ScriptIFModelSetAnimationLooping(lua_State* L);
int ScriptIFModelAttachModel(lua_State* L);
int ScriptIFModelSetScale(lua_State* L);
int ScriptIFModelGetScale(lua_State* L);
int ScriptIFModelSetDepth(lua_State* L);
int ScriptIFModelGetDepth(lua_State* L);
int ScriptIFModelSetRotation(lua_State* L);
int ScriptIFModelGetRotation(lua_State* L);
int ScriptIFModelSetTranslation(lua_State* L);
int ScriptIFModelGetTranslation(lua_State* L);
int ScriptIFModelSetOmegaY(lua_State* L);
int ScriptIFModelSetLighting(lua_State* L);

// Screen flow, pop-ups, the error box.
int ScriptSetIFScreen(lua_State* L);
int ScriptPushScreen(lua_State* L);
int ScriptPopScreen(lua_State* L);
int ScriptIsScreenInStack(lua_State* L);
int ScriptOpenPopup(lua_State* L);
int ScriptClosePopup(lua_State* L);
int ScriptIsPopupOpen(lua_State* L);
int ScriptIsErrorBoxOpen(lua_State* L);
int ScriptOpenErrorBox(lua_State* L);
int ScriptCloseErrorBox(lua_State* L);
int ScriptGetErrorLevel(lua_State* L);
int ScriptSetIgnoreInputs(lua_State* L);
int ScriptSetInputRepeat(lua_State* L);

// Files, screen metrics, entity classes, key names, interface lighting.
int ScriptIsFileExist(lua_State* L);
int ScriptGetScreenInfo(lua_State* L);
int ScriptGetSafeScreenInfo(lua_State* L);
int ScriptGetEntityMesh(lua_State* L);
// The pause screen's cheat words (PauseMenu.cpp): the key text or nil.
int ScriptMrMrsEval(lua_State* L);
int ScriptGetEntityWeaponMesh(lua_State* L);
int ScriptGetEntityLabel(lua_State* L);
int ScriptSetSunlight(lua_State* L);
int ScriptGetIFaceLighting(lua_State* L);
int ScriptSetIFaceLighting(lua_State* L);
// "ScriptCB_GetInputKeyName" (a face-button input: "Start", "Accept", ...):
// the keyboard's name of the key that presses it, as a wide text; nil
// without a keyboard, such a key or its name.
int ScriptGetInputKeyName(lua_State* L);
int ScriptShowLoadDisplay(lua_State* L);

// Movies (ShellMovieCallbacks.cpp).
int ScriptOpenMovie(lua_State* L);
int ScriptCloseMovie(lua_State* L);
int ScriptPlayMovie(lua_State* L);
int ScriptIsMoviePlaying(lua_State* L);
int ScriptAreMoviePropertiesPlaying(lua_State* L);
int ScriptStopMovie(lua_State* L);
int ScriptSetMovieAudioBus(lua_State* L);
int ScriptIsPropertyPlayingNow(lua_State* L);
int ScriptPlayInGameMovie(lua_State* L);
int ScriptStopInGameMovie(lua_State* L);

// Leaderboards (LeaderboardCallbacks.cpp).
int ScriptGetLeaderBoardPlayerData(lua_State* L);
int ScriptLeaderBoardDownloadDone(lua_State* L);
int ScriptDownloadLeaderBoardData(lua_State* L);
int ScriptCancelLeaderBoardPlayerData(lua_State* L);
int ScriptResetLeaderBoardPlayerData(lua_State* L);
int ScriptSetLeaderBoardID(lua_State* L);
int ScriptEnumerateLeaderBoard(lua_State* L);
int ScriptGetEnumerateLeaderBoardData(lua_State* L);
int ScriptIsEnableLeaderBoard(lua_State* L);
struct LeaderboardStats;
// The online id of the player of that name (null: the own player), among the lobby's players and
// then the online friends; false without an online sign-in or a match.
bool FindLeaderboardUser(const char* name, uint64_t* id);
// The statistics' keys written as wide texts into the table on the stack top.
void FillLeaderboardStatsTable(lua_State* L, const LeaderboardStats& stats);

// Console and texture rows (InterfaceConsoleCallbacks.cpp).
int ScriptGetConsoleCmds(lua_State* L);
int ScriptDoConsoleCmd(lua_State* L);
int ScriptRemoveTexture(lua_State* L);

// Key binding rows (KeyBindingCallbacks.cpp).
int ScriptGetKeyBoardCmds(lua_State* L);
int ScriptSetBinding(lua_State* L);
int ScriptGetActionFromIdx(lua_State* L);
int ScriptResetControl(lua_State* L);
