// WeaponMeleeClass ("melee"): the class of melee weapons. It names the combo
// its weapons run (a "comb" chunk loaded before it), describes up to four
// blades (the model slot and bone each starts at, base point, direction,
// length, width, textures and trail colour) and holds the melee sounds,
// impact and deflect effects and the explosion a combo state may set off.
//
//   WeaponMeleeClass* c = static_cast<WeaponMeleeClass*>(FindWeaponClass(HashName("tst_saber")));
//   const Combo* combo = c->classCombo;        // null: its weapons idle
//   uint32_t anchor; Vector3 base, dir;
//   c->GetBladeFrame(0, &anchor, &base, &dir);
//
// Blade keys work on a parse context (current model slot, bone, anchor) kept
// for the class that set a property last; another class resets it. A
// blade without a model ("%s %f %f %f %f %f %f": anchor bone, direction,
// base) takes the next running number of its slot; a blade of a model (the
// class's own or an extra one hung from an anchor bone) starts at a bone of
// that model that has a parent. Main thread only.
#pragma once

#include <cstdint>
#include <new>

#include "Source/gamesound/SoundRef.h"
#include "Source/weapons/WeaponClass.h"
#include "base/NameHash.h"
#include "platform/d3d9/D3DXMath.h"

class Combo;
class ExplosionClass;
class FileChunk;

struct BladeRecord {
    static constexpr uint32_t kDefaultGlowTexture = 0x79B932ABu;

    int32_t model = 0;      // model slot 0..3
    uint32_t bone = 0;      // bone name hash (CRC), or running number for a blade without a model; 0 = free
    Vector3 base{0.0f, 0.0f, 0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};
    float length = 1.0f;
    float width = 0.08f;
    uint32_t texture = 0;   // 0: not drawn
    uint32_t glowTexture = kDefaultGlowTexture;
    uint8_t colour[4] = {}; // blue, green, red, alpha
};

struct WeaponMeleeClassData {
    static constexpr int32_t kMaxImpactEffects = 5;
    static constexpr int32_t kMaxModels = 4;
    static constexpr int32_t kMaxBlades = 4;

    Combo* builtCombo = nullptr;
    const Combo* classCombo = nullptr;
    ExplosionClass* explosion = nullptr;
    uint32_t impactEffects[kMaxImpactEffects] = {};
    int16_t impactEffectCount = 0;
    SoundRef hitSound;
    uint32_t deflectEffect = 0;
    SoundRef deflectSound;
    SoundRef humSound;
    SoundRef onSound;
    SoundRef offSound;
    float bladeTime = 0.2f;
    int32_t bladeCount = 0;
    BladeRecord* blades = nullptr;
    RedModel* models[kMaxModels - 1] = {};   // slots 1-3; slot 0 is the class's own model
    uint32_t anchors[kMaxModels] = {};
    int32_t modelCount = 1;
    int32_t poseBank = -1;
    // The anchor poses of the first deflect state's entries, 0.1 s into each entry's animation, in the
    // owner's model space: entry i's animation, model slot and matrix (the block holds deflectPoseCount).
    static constexpr int32_t kMaxDeflectPoses = 15;
    int32_t deflectPoseCount = 0;
    uint8_t deflectPoseAnimation[kMaxDeflectPoses] = {};
    uint8_t deflectPoseModel[kMaxDeflectPoses] = {};
    Matrix4* deflectPoses = nullptr;
};

class WeaponMeleeClass : public WeaponClass, public WeaponMeleeClassData {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponMeleeClass");

    static constexpr uint32_t kPropExplosion = 0x02BB1FE0u;
    static constexpr uint32_t kPropExplosion2 = 0x9B30E763u;
    static constexpr uint32_t kPropAddImpactEffect = 0x18BDF340u;
    static constexpr uint32_t kPropImpactEffect = 0xC0929477u;
    static constexpr uint32_t kPropHitSound = 0xC5BDD741u;
    static constexpr uint32_t kPropDeflectEffect = 0xF1820751u;
    static constexpr uint32_t kPropDeflectSound = 0xC20DFE6Fu;
    static constexpr uint32_t kPropHumSound = 0xDE71B19Fu;
    static constexpr uint32_t kPropOnSound = 0xEA603E52u;
    static constexpr uint32_t kPropOffSound = 0x042DABAEu;
    static constexpr uint32_t kPropBladeTime = 0xA7DDE527u;
    static constexpr uint32_t kPropBladeCount = 0x03B58AB8u;
    static constexpr uint32_t kPropFirePointBlade = 0x4274FC96u;   // the base reader's fire point too
    static constexpr uint32_t kPropModelBlade = 0x47C86B4Au;       // the base reader's geometry too
    static constexpr uint32_t kPropExtraModel = 0xCA67EAC4u;
    static constexpr uint32_t kPropBladeBone = 0x9E10B228u;
    static constexpr uint32_t kPropBlade = 0x94F22065u;
    static constexpr uint32_t kPropBladeLength = 0x643005E0u;
    static constexpr uint32_t kPropBladeLength2 = 0xE2AF0205u;
    static constexpr uint32_t kPropBladeWidth = 0x1F56AD0Fu;
    static constexpr uint32_t kPropBladeWidth2 = 0xC9CBCCD8u;
    static constexpr uint32_t kPropTexture = 0x3C6468F4u;
    static constexpr uint32_t kPropTexture2 = 0xFF773107u;
    static constexpr uint32_t kPropGlowTexture = 0x15A6D28Cu;
    static constexpr uint32_t kPropColour = 0xFB0C9787u;
    static constexpr uint32_t kPropCombo = 0x2D32CE43u;
    // The built combo's keys.
    static constexpr uint32_t kPropBuildCombo = 0xA7C25382u;
    static constexpr uint32_t kPropAddAttack = 0xC1A67869u;
    static constexpr uint32_t kPropAttack = 0x7C9C8AE0u;
    static constexpr uint32_t kPropAttackDuration = 0x49021F55u;
    static constexpr uint32_t kPropRecoverDuration = 0x1E111A47u;
    static constexpr uint32_t kPropAttackWindow = 0x308AD121u;
    static constexpr uint32_t kPropAttackDamage = 0xF34ADD68u;
    static constexpr uint32_t kPropAttackLength = 0x49F8B243u;
    static constexpr uint32_t kPropComboWindow = 0x45C02D38u;
    static constexpr uint32_t kPropRecoverMove = 0x91F410CBu;
    static constexpr uint32_t kPropAttackSound = 0xD0537A7Cu;
    static constexpr uint32_t kPropBlocks = 0xB0D14CE0u;
    // A built combo holds at most this many attack pairs after its idle state.
    static constexpr int32_t kMaxAttackPairs = 3;

    explicit WeaponMeleeClass(uint32_t labelHash) : WeaponClass(labelHash) {}
    WeaponMeleeClass(WeaponMeleeClass* source, uint32_t nameHash);
    ~WeaponMeleeClass() override;
    WeaponMeleeClass(const WeaponMeleeClass&) = delete;
    WeaponMeleeClass& operator=(const WeaponMeleeClass&) = delete;

    WeaponClass* CreateDerivedClass(uint32_t nameHash) override {
        return new (std::nothrow) WeaponMeleeClass(this, nameHash);
    }
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || WeaponClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponMeleeClass"; }
    bool SetProperty(uint32_t nameHash, const char* value) override;
    // A WeaponMelee; the first one of a class with a combo also caches the deflect poses' bank.
    Weapon* CreateWeapon(const WeaponDesc& desc) override;
    Weapon* NewWeapon(const WeaponDesc& desc) override;
    // The spawn display's drawing: the models at their anchors (or at the matrix), blades at the extension.
    bool DrawClassModels(const BoneMatrixTable* ownerNodes, const Matrix4& matrix, float extension,
                         uint32_t renderFlags) const;

    // Blade `index`: the anchor bone of its model slot, its base point and direction; false when there is
    // no such blade.
    bool GetBladeFrame(int32_t index, uint32_t* anchor, Vector3* base, Vector3* direction) const;
    const BladeRecord* GetBlade(int32_t index) const;
    bool HasTexturedBlade() const;
    // Caches the deflect poses from soldier animation bank `soldierBank` (once per class).
    void CacheDeflectPoses(int32_t soldierBank);
    // The cached pose of a deflect animation and its model slot; null when none is cached.
    const Matrix4* FindDeflectPose(uint8_t animation, int32_t* model) const;
    // Where a shot that struck at `hit` meets the blades of model slot `model` posed at `pose` (world
    // space): the nearest blade's point, else the anchor.
    Vector3 DeflectPoint(const Matrix4& pose, int32_t model, const Vector3& hit) const;
    void PlayOnSound() const;
    void PlayOffSound() const;

    // "%d %d %d %d" (red, green, blue, alpha; alpha 255 when left out), else four hexadecimal pairs
    // "rrggbbaa"; fewer than three values: 0. Bytes in `out`: blue, green, red, alpha.
    static void ParseColour(const char* text, uint8_t out[4]);

    // A "comb" chunk: a combo of a name already loaded is kept; otherwise one is read while the combo pool
    // has room.
    static bool ReadComboChunk(FileChunk& chunk);

private:
    // The blade of the current parse context, found or added; null when none can be had.
    BladeRecord* ContextBlade();
    // Slot of an extra model (null: none) and anchor, found or added; -1 when four are in use.
    int32_t ModelSlot(RedModel* slotModel, uint32_t anchor);
    void SetBladeCount(int32_t count);
    bool SetModellessBlade(const char* value);
    // A blade of a model: the slot for the model and anchor, then the blade of that bone, made from the
    // bone's frame in its parent when new.
    BladeRecord* ModelBlade(RedModel* bladeModel, uint32_t anchor, uint32_t bone);
    BladeRecord* TakeFreeBlade();
    bool SetCombo(const char* value);
    // The built combo, made for the context's combo name when the class has no combo yet; null for a class
    // that names a loaded combo, for a clone, or when the pools are full.
    Combo* EnsureBuiltCombo();
    bool SetBuiltComboKey(uint32_t nameHash, const char* value);
    void AddAttackPair(bool withTimes, float duration, float start, const char* sound);
};
