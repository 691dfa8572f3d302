// Props through their class reader and their creation: the tint drawn from
// the class's range and the instance's own, the lighting word, the body sets
// of all 64 bodies, bounded words, the seventeenth attachment, the class
// attachments (none on a multiplayer client), the motion sounds of a prop a
// level animation moves; and the placed effects with their length estimate.
#include <gtest/gtest.h>

#include <string>

#include "Source/collision/CollisionModel.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/EntityEffectClass.h"
#include "tests/Source/objects/PropWorld.h"

namespace {

using prop_test::kDt;
using C = EntityPropClass;

class EntityPropTest : public prop_test::PropWorld {};

// Four words are red, green, blue and alpha from 0 to 255, while GetTint packs them with alpha in
// the top byte. So "200 100 50 128" becomes 80 C8 64 32 in hex.
TEST_F(EntityPropTest, TheTintIsDrawnFromTheClassRangeAndTheInstanceKeyOverridesIt) {
    C* plain = Class<C>("prop", "tst_crate");
    EXPECT_EQ(Place<EntityProp>(plain)->GetTint(), 0xFFFFFFFFu) << "defaults: opaque white";

    // With both ends of the range equal, the draw has one possible outcome, so each of the five
    // placements can be compared exactly.
    C* fixed = Class<C>("prop", "tst_crate");
    ASSERT_TRUE(fixed->SetProperty(C::kPropTintMin, "200 100 50 128"));
    ASSERT_TRUE(fixed->SetProperty(C::kPropTintMax, "200 100 50 128"));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Place<EntityProp>(fixed)->GetTint(), 0x80C86432u);

    // Here the colour is random and only alpha has equal ends, so alpha is all that can be checked
    // before the instance key replaces the whole tint.
    C* range = Class<C>("prop", "tst_crate");
    range->SetProperty(C::kPropTintMin, "0 0 0 255");
    range->SetProperty(C::kPropTintMax, "255 255 255 255");
    EntityProp* p = Place<EntityProp>(range);
    EXPECT_EQ(p->GetTint() >> 24, 255u);
    p->SetInstanceProperty(EntityProp::kInstTint, "10 20 30 40");
    EXPECT_EQ(p->GetTint(), 0x280A141Eu);
    p->SetInstanceProperty(EntityProp::kInstTint, "10 20");   // not four numbers: kept
    EXPECT_EQ(p->GetTint(), 0x280A141Eu);

    // HSV: a hue of 0 with full saturation and value 200 is red.
    C* hsv = Class<C>("prop", "tst_crate");
    // In HSV mode the words are hue, saturation from 0 to 1, value from 0 to 255 and alpha, so 200
    // turns up as C8 in the red byte. The mode key comes after the range here, so the range words
    // need not know the mode when they are read.
    hsv->SetProperty(C::kPropTintMin, "0 1 200 255");
    hsv->SetProperty(C::kPropTintMax, "0 1 200 255");
    hsv->SetProperty(C::kPropTintHsv, "");
    EXPECT_EQ(Place<EntityProp>(hsv)->GetTint(), 0xFFC80000u);
}

TEST_F(EntityPropTest, TheLightingWordTakesAPrefixOfEitherModeAndIgnoresAnythingElse) {
    C* c = Class<C>("prop", "tst_crate");
    // The cases share one class and depend on their order, because an ignored word shows only as
    // the previous mode surviving. "x" must keep the true left by "Dyn", and "dynamite", longer
    // than the mode's word, must keep the false left by "STATIC". Letter case does not matter.
    struct {
        const char* value;
        bool dynamic;
    } const cases[] = {{"Dyn", true}, {"x", true}, {"STATIC", false}, {"dynamite", false}, {"d", true}};
    for (const auto& k : cases) {
        c->SetProperty(HashName("Lighting"), k.value);
        EXPECT_EQ(c->dynamicLighting, k.dynamic) << k.value;
    }
}

TEST_F(EntityPropTest, BodySetsReachAllSixtyFourBodiesAndALongerWordSkipsTheLine) {
    C* c = Class<C>("prop", "tst_crate");
    // Forty bodies take the indices past 31, so body 39 is lost if any mask on the way is only 32
    // bits wide.
    for (int i = 0; i < 40; ++i) {
        const std::string line = "body" + std::to_string(i) + " root box 0 0 0 0.5 0.5 0.5";
        ASSERT_TRUE(c->SetProperty(0x8CF29543u, line.c_str())) << line;
    }
    ASSERT_EQ(c->collisionModel.GetBodyCount(), 40);
    ASSERT_TRUE(c->SetProperty(0x5DFDC07Fu, "body39"));   // units
    EXPECT_TRUE(c->collisionModel.GetKindMask(0x02).TestBit(39));
    // The second set line takes the body out of the unit mask as well as leaving it in the vehicle
    // mask, so the two lines do not simply add up.
    ASSERT_TRUE(c->SetProperty(0xC3F25CBBu, "body39"));   // vehicles only
    EXPECT_FALSE(c->collisionModel.GetKindMask(0x02).TestBit(39));
    EXPECT_TRUE(c->collisionModel.GetKindMask(0x08).TestBit(39));

    // A word of 64 characters makes the line fail whether it is the body's name or its bone, and
    // no body is added. The 63 characters further down are the longest word taken, which raises
    // the count from 40 to 41.
    const std::string longWord(64, 'b');
    EXPECT_FALSE(c->SetProperty(0x8CF29543u, (longWord + " root box 0 0 0 1 1 1").c_str()));
    EXPECT_FALSE(c->SetProperty(0x8CF29543u, ("b root " + longWord + " 0 0 0 1 1 1").c_str()));
    EXPECT_EQ(c->collisionModel.GetBodyCount(), 40);
    EXPECT_TRUE(c->SetProperty(0x8CF29543u, (std::string(63, 'c') + " root sphere 0 0 0 1 1 1").c_str()));
    EXPECT_EQ(c->collisionModel.GetBodyCount(), 41);
}

TEST_F(EntityPropTest, AttachmentsAreMadeAtTheirBonesUpToSixteenAndNoneOnAMultiplayerClient) {
    // Both classes carry the name "tst_crate" and a lookup by name gives the older one, so `child`
    // has to be made before `c`. The other way round, `c` would be attached to itself.
    C* child = Class<C>("prop", "tst_crate");
    C* c = Class<C>("prop", "tst_crate");
    // A bone line uses the class picked by the latest class line, so the order of these calls
    // matters. One successful class line then serves all seventeen bone lines in the loop below.
    c->SetProperty(C::kPropAttachBone, "hp_top 1");            // no class selected: nothing
    c->SetProperty(C::kPropAttachClass, "no_such_class");
    c->SetProperty(C::kPropAttachBone, "hp_top 1");            // an unknown class: nothing
    EXPECT_EQ(c->GetAttachmentCount(), 0);
    c->SetProperty(C::kPropAttachClass, "tst_crate");
    ASSERT_EQ(FindEntityClass(HashName("tst_crate")), child) << "the first class of the name";
    c->SetProperty(C::kPropAttachBone, "no_bone 1");           // an unknown bone adds nothing
    c->SetProperty(C::kPropAttachBone, (std::string(64, 'h') + " 1").c_str());
    EXPECT_EQ(c->GetAttachmentCount(), 0);
    for (int i = 0; i < 17; ++i) c->SetProperty(C::kPropAttachBone, "hp_top 0.5");
    EXPECT_EQ(c->GetAttachmentCount(), C::kMaxAttachments) << "the seventeenth is ignored";

    // The prop stands at x = 4 and the bone is 1 m up, so the first attachment is expected at x =
    // 4, y = 1.
    EntityProp* p = Place<EntityProp>(c, nullptr, Vector3(4, 0, 0));
    ASSERT_EQ(p->GetClassAttachmentCount(), 16);
    for (int i = 0; i < 16; ++i) objects.emplace_back(p->GetClassAttachment(i));
    // At the bone (1 m up) of the prop's matrix.
    const Vector3 at = static_cast<EntityProp*>(p->GetClassAttachment(0))->GetPosition();
    EXPECT_NEAR(at.x, 4.0f, 1e-4f);
    EXPECT_NEAR(at.y, 1.0f, 1e-4f);
    // A derived class copies the records.
    std::unique_ptr<C> derived(static_cast<C*>(c->CreateDerivedClass(HashName("tst_crate_child"))));
    EXPECT_EQ(derived->GetAttachmentCount(), 16);

    // A client is a machine in a net game that is not the host, so both switches are needed. They
    // outlive this test and are put back at the end, or later tests would place props without
    // attachments.
    SetNetGameActive(true);
    SetAmHost(false);
    ASSERT_TRUE(IsMultiplayerClient());
    // The class still has its sixteen records; it is the placing of the prop that makes nothing
    // from them on a client.
    EXPECT_EQ(Place<EntityProp>(c)->GetClassAttachmentCount(), 0);
    SetAmHost(true);
    SetNetGameActive(false);
}

TEST_F(EntityPropTest, AClassWithoutAModelMakesNoPropAndAPropWithoutBodiesKeepsTheModelsSphere) {
    // Without a model CreateObject returns null, so code that places props must be ready for no
    // object.
    C* none = Class<C>("prop", nullptr);
    EntityDesc desc;
    EXPECT_EQ(none->CreateObject(desc), nullptr);
    C* c = Class<C>("prop", "tst_crate");
    EntityProp* p = Place<EntityProp>(c, nullptr, Vector3(3, 0, 0));
    EXPECT_TRUE(p->IsRegistered());
    EXPECT_TRUE(p->IsInScene());
    // The class has no body lines, so the bound radius has to come from the geometry.
    EXPECT_NEAR(p->GetBoundRadius(), GetGeometryBounds(c->geometry).radius, 1e-5f);
    // Removal undoes both the registration and the scene entry but does not delete the prop, which
    // is still read afterwards.
    p->RemoveFromWorld();
    EXPECT_FALSE(p->IsRegistered());
    EXPECT_FALSE(p->IsInScene());
}

TEST_F(EntityPropTest, ALoopAtRestPropIsSilentUntilItFirstRestsAfterMoving) {
    C* c = Class<C>("prop", "tst_crate");
    c->SetProperty(C::kPropLoopSound, "tst_hum");
    c->SetProperty(C::kPropStartSound, "tst_start");
    c->SetProperty(C::kPropStopSound, "tst_stop");
    c->SetProperty(C::kPropLoopAtRest, "1");
    EntityProp* p = Place<EntityProp>(c);
    // The play count only grows, so silence is checked as no change from a count taken beforehand.
    const uint32_t plays = SoundRef::GetPlayCount();
    for (int i = 0; i < 10; ++i) p->UpdateSound();
    EXPECT_EQ(SoundRef::GetPlayCount(), plays) << "standing still from the start: silent";
    EXPECT_FALSE(p->GetLoopVoice().IsActive());

    // A level animation moves it: the start sound, no loop.
    Matrix4 m = p->GetMatrix();
    // Row 3 of the matrix is the translation. Writing it through SetMatrix moves the prop 2 m
    // along z, and the next UpdateSound notices the change.
    m.Row(3) = Vector3(0, 0, 2);
    p->SetMatrix(m);
    p->UpdateSound();
    EXPECT_TRUE(PlayedSince(plays, "tst_start"));
    EXPECT_TRUE(p->IsMoving());
    EXPECT_FALSE(p->GetLoopVoice().IsActive());
    // It stops: the emitter closes in by halves until it rests, then the stop sound and the loop.
    int steps = 0;
    // The prop is not moved again, so repeated updates alone must bring it to rest. The limit of
    // 100 turns a prop that never settles into a failure instead of a hang.
    while (p->IsMoving() && steps < 100) {
        p->UpdateSound();
        ++steps;
    }
    EXPECT_LT(steps, 100);
    // The last sound played must be the loop; a stop sound started after it would show up here
    // instead.
    EXPECT_EQ(SoundRef::GetLastPlayed(), HashName("tst_hum"));
    EXPECT_TRUE(p->GetLoopVoice().IsActive());

    // Only a start and a stop sound, standing: neither plays.
    C* quiet = Class<C>("prop", "tst_crate");
    quiet->SetProperty(C::kPropStartSound, "tst_start");
    quiet->SetProperty(C::kPropStopSound, "tst_stop");
    EntityProp* q = Place<EntityProp>(quiet);
    // A fresh count is needed because the first prop has already played its sounds.
    const uint32_t now = SoundRef::GetPlayCount();
    for (int i = 0; i < 10; ++i) q->UpdateSound();
    EXPECT_EQ(SoundRef::GetPlayCount(), now);
}

TEST_F(EntityPropTest, AnEffectPropStartsItsEffectAndMakesNoObject) {
    EntityEffectClass root(HashName("effectprop"));
    std::unique_ptr<EntityEffectClass> c(static_cast<EntityEffectClass*>(root.CreateDerivedClass(HashName("tst_fx"))));
    // An unknown effect name is still an accepted line; it just leaves the effect null.
    EXPECT_TRUE(c->SetProperty(EntityEffectClass::kPropEffect, "no_such_effect"));
    EXPECT_EQ(c->effect, nullptr);
    EntityDesc desc;
    desc.placement.Row(3) = Vector3(5, 1, 2);
    // CreateObject returns null with or without an effect, so the live count is the only sign that
    // one has started.
    const int live = OvEffectObject::GetLiveCount();
    EXPECT_EQ(c->CreateObject(desc), nullptr);
    EXPECT_EQ(OvEffectObject::GetLiveCount(), live) << "no effect: nothing starts";
    // Constructing the class makes it findable by name, so it has to exist before the property
    // line that looks it up.
    OvEffectClass smoke(HashName("tst_smoke"));
    EXPECT_TRUE(c->SetProperty(EntityEffectClass::kPropEffect, "tst_smoke"));
    EXPECT_EQ(c->effect, &smoke);
    EXPECT_EQ(c->CreateObject(desc), nullptr);
    EXPECT_EQ(OvEffectObject::GetLiveCount(), live + 1);
    // The live effect is destroyed while its class, a local of this test, still exists.
    OvEffectObject::DestroyAll();
    EXPECT_TRUE(c->SetProperty(EntityClass::kPropFlag, "1")) << "other keys go to the entity class";

    // The length is an estimate, so the result is not a unit vector. Along an axis it comes out
    // 1.1127 long whatever the input length, as 3 and -2 both show, and the tolerance would reject
    // an exact 1. A zero vector stays zero instead of being divided by zero.
    const struct {
        Vector3 in, out;
    } cases[] = {{{3, 0, 0}, {1.1127f, 0, 0}}, {{0, 0, 0}, {0, 0, 0}}, {{0, -2, 0}, {0, -1.1127f, 0}}};
    for (const auto& k : cases) {
        const Vector3 v = NormalizeVectorApprox(k.in);
        EXPECT_NEAR(v.x, k.out.x, 1e-3f);
        EXPECT_NEAR(v.y, k.out.y, 1e-3f);
        EXPECT_NEAR(v.z, k.out.z, 1e-3f);
    }
}

}  // namespace
