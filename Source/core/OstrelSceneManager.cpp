// The game's scene manager: the one registered RedSceneManager, whose hooks around each scene draw do nothing.
#include "Graphics/scene/RedSceneManager.h"

namespace {

class OstrelSceneManager : public RedSceneManager {
public:
    void OnDrawSceneBegin(uint32_t) override {}
    void OnDrawSceneEnd(uint32_t) override {}
};

OstrelSceneManager s_sceneManager;

}  // namespace
