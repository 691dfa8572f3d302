// Stand-in for the scene manager until scene objects are built: it holds no objects, so setting the camera and drawing do nothing.
#include "Graphics/scene/RedSceneManager.h"

void RedSceneManager::SetCamera(RedCamera*) {}
void RedSceneManager::DrawScene(uint32_t, RedCamera*) {}
