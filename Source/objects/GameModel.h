// GameModel: the renderer models that draw one kind of object at its levels
// of detail. Level files carry one "gmod" chunk per game model
// (LoadGameModelChunk); classes and instances find them by name hash.
//
//   GameModel* m = FindGameModel(HashName("tst_bunker"));
//   m->Render(lodRequest, 1.0f, &world, nullptr, 0xFFFFFFFFu, 0, nullptr);
//   ClearGameModelTable();        // level unload (the models are not deleted)
//
// The table holds at most 1,023 game models; a further one is refused with
// a warning.
#pragma once

#include <cstdint>

#include "Graphics/scene/LodInfo.h"

class BoneMatrixTable;
class RedCamera;
class RedModel;
class RedShadingPose;
struct Matrix4;
struct Vector3;

// Figures of a drawn model for the debug overlay.
struct ModelFigures {
    int32_t vertices = 0;
    int32_t segments = 0;
};

class GameModel {
public:
    static constexpr uint32_t kMaxNames = 8;
    enum Slot : int { kLod0 = 0, kLod1 = 1, kLod2 = 2, kLowDetail = 3, kSlotCount = 4 };

    GameModel() = default;
    GameModel(const GameModel&) = delete;
    GameModel& operator=(const GameModel&) = delete;
    virtual ~GameModel() = default;

    // Draws the model of the index in the request's low byte (else LOD0,
    // LOD1, LOD2) with the model's draw (RedModel::Render: world matrix, bone
    // table or null, ARGB colour, draw flags, shading pose or null); an alpha
    // factor below 1 scales the colour's alpha byte.
    virtual void Render(uint32_t lodRequest, float alpha, const Matrix4* world, BoneMatrixTable* bones, uint32_t color,
                        uint32_t flags, RedShadingPose* pose);

    // Fills missing slots: LOD0 from LOD1, else LOD2; LOD1 from LOD2, else
    // LOD0; LOD2 from LOD1, else LOD0; any still empty from LOWD.
    void FillMissingModels();

    uint32_t name = 0;
    uint32_t infoValue1 = 0;
    float infoValue2 = 0.0f;
    uint32_t lodValues[kSlotCount] = {};
    RedModel* firstModel = nullptr;
    RedModel* models[kSlotCount] = {};
    LodInfo lod;
    void* shadowData = nullptr;
    uint32_t nameCount = 0;
    uint32_t names[kMaxNames] = {};
};

// Null when absent.
GameModel* FindGameModel(uint32_t nameHash);
// False for name 0, a name already present or a full table (warning).
bool AddGameModel(GameModel* model);
uint32_t GetGameModelCount();
// Empties the table and its count; the game models are not deleted.
void ClearGameModelTable();

// Debug overlay: the vertex count (above 100) and segment count printed at a
// position that lies ahead of the camera at a depth of 0 to 100.
void DrawModelFigures(const ModelFigures& figures, const Vector3& position, const RedCamera& camera);
