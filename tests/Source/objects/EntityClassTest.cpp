// Entity classes from "entc" chunks read through the level loader: derived
// classes, display names, the first definition winning, the property chain,
// refusals of malformed chunks; object ids and type ids.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/CapturedLog.h"
#include "support/MemoryLevel.h"
#include "TestEntityKinds.h"
#include "base/ChunkWriter.h"
#include "base/FileStream.h"
#include "base/Localize.h"
#include "base/SinCosTable.h"
#include "Source/core/LevelLoader.h"
#include "base/ConsoleEntry.h"
#include "Source/objects/EntityStartup.h"
#include "Source/objects/LiveEntityTable.h"
#include "base/ModulateColor.h"

namespace {

class EntityClassTest : public ::testing::Test {
protected:
    // The language is pinned to English and the locale emptied, so display names come from nothing
    // but the "english" Locl chunk a test writes itself.
    void SetUp() override {
        ResetLanguageSelection();
        SetLanguageOverride(LANGUAGE_ENGLISH);
        ClearLocale();
    }
    void TearDown() override {
        ClearLocale();
        ResetLanguageSelection();
    }

    // Reads the writer's output as a level file from memory.
    bool ReadLevel(const ChunkWriter& w) {
        // The bytes are kept in the fixture, so the level's memory stays valid after the call,
        // until the next ReadLevel replaces it.
        bytes_ = w.Bytes();
        return ReadMemoryLevel(bytes_);
    }

    // Writes one class chunk in the order the loader needs: BASE, then TYPE, then the properties.
    // A TYPE before its BASE, or a PROP before its TYPE, is refused, as the malformed cases below
    // show.
    static void ClassChunk(ChunkWriter& w, const char* base, const char* type,
                           std::initializer_list<std::pair<uint32_t, const char*>> props) {
        w.Begin("entc");
        w.StringChunk("BASE", base);
        w.StringChunk("TYPE", type);
        for (const auto& p : props) w.HashTextChunk("PROP", p.first, p.second);
        w.End();
    }

    // Supplies the class "test_root" that the chunks name as their BASE. As a member it is made
    // anew for each test, so classes from one test do not reach the next.
    KindFixture kinds;
    std::vector<uint8_t> bytes_;
};

}  // namespace

TEST_F(EntityClassTest, ClassChunksDeriveClassesWithDisplayNamesAndProperties) {
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("Locl");
    w.StringChunk("NAME", "english");
    w.Begin("BODY");
    w.LocaleRecord("entity.tst.trooper", u"Trooper");
    w.End();
    w.End();
    ClassChunk(w, "test_root", "tst_trooper",
               {{TestEntityClass::kPropSpeed, "7.5"}, {EntityClass::kPropValue8, "450"},
                {EntityClass::kPropMapIcon, "hud_icon"}, {EntityClass::kPropFlag, "3"}});
    // The base is looked up by name while the chunk is read, so tst_trooper has to be defined
    // earlier in the file than the class derived from it.
    ClassChunk(w, "tst_trooper", "tst_trooper_elite", {{EntityClass::kPropValue1, "2"}});
    w.End();
    ASSERT_TRUE(ReadLevel(w));

    TestEntityClass* trooper = kinds.Find("tst_trooper");
    TestEntityClass* elite = kinds.Find("tst_trooper_elite");
    ASSERT_NE(trooper, nullptr);
    ASSERT_NE(elite, nullptr);
    EXPECT_EQ(trooper->GetBaseClass(), kinds.root);
    EXPECT_EQ(elite->GetBaseClass(), trooper);
    EXPECT_LT(trooper->GetSerial(), elite->GetSerial());
    // The root and the two classes read from the file.
    EXPECT_EQ(EntityClassList().Count(), 3u);

    // Own property, then the chain down to EntityClass.
    EXPECT_FLOAT_EQ(trooper->speed, 7.5f);
    EXPECT_FLOAT_EQ(trooper->value8, 450.0f);
    EXPECT_EQ(trooper->mapIcon, HashName("hud_icon"));
    EXPECT_TRUE(trooper->flag);
    // Each class is finished once, after its own chunk. Deriving the elite class from it must not
    // finish it again.
    EXPECT_EQ(trooper->finishCount, 1);

    // Derived: copies of the base's settings, then its own.
    EXPECT_FLOAT_EQ(elite->speed, 7.5f);
    EXPECT_FLOAT_EQ(elite->value8, 450.0f);
    EXPECT_FLOAT_EQ(elite->value1, 2.0f);
    // The derived class works on its own copy: its value1 of 2 must not reach the base, which
    // keeps the default of 1.
    EXPECT_FLOAT_EQ(trooper->value1, 1.0f);

    // "entity.%s" with only the first '_' turned into '.'.
    ASSERT_NE(trooper->displayName, nullptr);
    EXPECT_EQ(std::u16string(trooper->displayName), u"Trooper");
    // The display name is not inherited. A class without a text of its own gets null, not the
    // base's "Trooper".
    EXPECT_EQ(elite->displayName, nullptr);   // key entity.tst.trooper_elite is missing
}

TEST_F(EntityClassTest, FirstDefinitionWinsAndChangesNothingLater) {
    ChunkWriter w;
    w.Begin("ucfb");
    ClassChunk(w, "test_root", "walker", {{TestEntityClass::kPropSpeed, "1"}});
    // This repeated definition must be dropped whole. Its speed of 99 and value2 of 3 would show
    // below if any of its properties were still applied to the first class.
    ClassChunk(w, "test_root", "walker", {{TestEntityClass::kPropSpeed, "99"}, {EntityClass::kPropValue2, "3"}});
    w.End();
    ASSERT_TRUE(ReadLevel(w));

    TestEntityClass* walker = kinds.Find("walker");
    ASSERT_NE(walker, nullptr);
    // One entry shows that no second object was made for the repeated name.
    EXPECT_EQ(kinds.made.classes.size(), 1u);
    EXPECT_FLOAT_EQ(walker->speed, 1.0f);
    EXPECT_FLOAT_EQ(walker->value2, 10.0f);
    EXPECT_EQ(walker->finishCount, 1);
}

TEST_F(EntityClassTest, RootDefaultsAndPropertyParsing) {
    TestEntityClass* r = kinds.root;
    EXPECT_EQ(r->displayName, nullptr);
    EXPECT_EQ(r->nameA, 0u);
    EXPECT_FLOAT_EQ(r->value1, 1.0f);
    EXPECT_FLOAT_EQ(r->value4, 125.0f);
    EXPECT_FLOAT_EQ(r->value9, 60.0f);
    // 0.41887903 radians is 24 degrees. The expectation goes through FastCos as well, so the
    // comparison does not depend on how closely it matches the exact cosine.
    EXPECT_FLOAT_EQ(r->coneCosine, FastCos(0.41887903f));
    EXPECT_FALSE(r->flag);

    // Value 4 raises value 9 to at least itself.
    EXPECT_TRUE(r->SetProperty(EntityClass::kPropValue4, "40"));
    EXPECT_FLOAT_EQ(r->value9, 60.0f);
    EXPECT_TRUE(r->SetProperty(EntityClass::kPropValue4, "80"));
    EXPECT_FLOAT_EQ(r->value9, 80.0f);

    // The property gives the full cone angle, while the class stores the cosine of half of it: 1.0
    // is kept as the cosine of 0.5.
    EXPECT_TRUE(r->SetProperty(EntityClass::kPropConeAngle, "1.0"));
    EXPECT_FLOAT_EQ(r->coneCosine, FastCos(0.5f));
    // Names are stored as hashes that ignore letter case, so "Beta" matches the hash of "beta".
    EXPECT_TRUE(r->SetProperty(EntityClass::kPropNameB, "Beta"));
    EXPECT_EQ(r->nameB, HashName("beta"));

    // Unknown hash, unparsable values: refused, setting unchanged.
    EXPECT_FALSE(r->SetProperty(HashName("NoSuchProperty"), "1"));
    EXPECT_FALSE(r->SetProperty(EntityClass::kPropValue3, "abc"));
    EXPECT_FLOAT_EQ(r->value3, 100.0f);
    // The flag is read as a number: "3" turns it on in the first test, and a word is refused.
    EXPECT_FALSE(r->SetProperty(EntityClass::kPropFlag, "yes"));
    EXPECT_FALSE(r->flag);
}

TEST_F(EntityClassTest, MalformedClassChunksAreRefusedAndTheLevelGoesOn) {
    struct Case {
        const char* what;
        // Writes just the children of the class chunk; the loop adds the chunk around them. A
        // plain function pointer means the lambdas cannot capture anything.
        void (*write)(ChunkWriter&);
        const char* logged;
    };
    const Case cases[] = {
        {"unknown BASE",
         [](ChunkWriter& w) {
             w.StringChunk("BASE", "no_such_class");
             w.StringChunk("TYPE", "bad_class");
         },
         "unknown base class"},
        {"TYPE first",
         [](ChunkWriter& w) { w.StringChunk("TYPE", "bad_class"); },
         "TYPE without a usable BASE"},
        {"PROP without TYPE (would change the base)",
         [](ChunkWriter& w) {
             w.StringChunk("BASE", "test_root");
             // With no class of its own to go to, this 66 could land on the root, whose speed the
             // loop checks to be still 5.
             w.HashTextChunk("PROP", TestEntityClass::kPropSpeed, "66");
         },
         "PROP without a class"},
        {"TYPE over 127 characters",
         [](ChunkWriter& w) {
             w.StringChunk("BASE", "test_root");
             w.StringChunk("TYPE", std::string(200, 'x').c_str());
         },
         "unreadable TYPE"},
        {"unterminated BASE",
         [](ChunkWriter& w) {
             // Written by hand because StringChunk would add the terminator that this case leaves
             // out.
             w.Begin("BASE");
             w.Text("test_root");
             w.End();
         },
         "unreadable BASE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CapturedLog log;
        ChunkWriter w;
        w.Begin("ucfb");
        w.Begin("entc");
        c.write(w);
        w.End();
        // A valid class right after the bad one proves that the loader finds the next chunk again,
        // and that the level as a whole still loads.
        ClassChunk(w, "test_root", "good_class", {});
        w.End();
        ASSERT_TRUE(ReadLevel(w));
        EXPECT_TRUE(log.Contains(c.logged)) << log.All();
        EXPECT_EQ(FindEntityClass(HashName("bad_class")), nullptr);
        EXPECT_NE(FindEntityClass(HashName("good_class")), nullptr);
        EXPECT_FLOAT_EQ(kinds.root->speed, 5.0f);
        // Neither the refused chunk nor the class derived from the root may finish the root
        // itself.
        EXPECT_EQ(kinds.root->finishCount, 0);
        // The first definition of a name wins, so a good_class left over from one case would hide
        // a failure in the next.
        kinds.Reset();
    }
}

TEST_F(EntityClassTest, BadPropertiesAreSkippedWithTheClassAndHashNamed) {
    CapturedLog log;
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("entc");
    w.StringChunk("BASE", "test_root");
    w.StringChunk("TYPE", "tank");
    w.HashTextChunk("PROP", EntityClass::kPropValue5, std::string(300, '9').c_str());   // value too long
    // Two bytes cannot hold the four-byte hash. With no hash to name, the loader reports this
    // property by its offset instead.
    w.Begin("PROP");
    w.U16(7);   // no room for a hash
    w.End();
    w.HashTextChunk("PROP", EntityClass::kPropValue6, "abc");   // does not parse
    // The valid property comes last, so it takes effect only if the bad ones before it are skipped
    // one at a time without ending the chunk.
    w.HashTextChunk("PROP", TestEntityClass::kPropSpeed, "12");
    w.End();
    w.End();
    ASSERT_TRUE(ReadLevel(w));

    TestEntityClass* tank = kinds.Find("tank");
    ASSERT_NE(tank, nullptr);
    EXPECT_FLOAT_EQ(tank->speed, 12.0f);
    // Both refused properties keep the values inherited from the root.
    EXPECT_FLOAT_EQ(tank->value5, 250.0f);
    EXPECT_FLOAT_EQ(tank->value6, 32.0f);
    EXPECT_EQ(tank->finishCount, 1);
    char hash5[16], hash6[16];
    // The log names a property by its hash with eight hexadecimal digits, so the expected text has
    // to be built in the same format.
    std::snprintf(hash5, sizeof hash5, "0x%08X", EntityClass::kPropValue5);
    std::snprintf(hash6, sizeof hash6, "0x%08X", EntityClass::kPropValue6);
    EXPECT_TRUE(log.Contains("class \"tank\": property " + std::string(hash5))) << log.All();
    EXPECT_TRUE(log.Contains("class \"tank\": property " + std::string(hash6))) << log.All();
    EXPECT_TRUE(log.Contains("class \"tank\": property at offset")) << log.All();
}

TEST_F(EntityClassTest, CorruptSizesInAClassChunkEndItCleanly) {
    // 0: a PROP whose size runs past the class chunk; 1: a class chunk whose
    // size runs past the file; 2: the file cut inside the PROP.
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        CapturedLog log;
        ChunkWriter w;
        w.Begin("ucfb");
        // Offsets are taken before Begin, so they point at the chunk's four-byte tag. Its size
        // field follows, hence the + 4 in the patches below.
        const size_t entcAt = w.Size();
        w.Begin("entc");
        w.StringChunk("BASE", "test_root");
        w.StringChunk("TYPE", "cut");
        const size_t propAt = w.Size();
        w.HashTextChunk("PROP", TestEntityClass::kPropSpeed, "3");
        w.End();
        w.End();
        if (variant == 0) w.PatchU32(propAt + 4, 0x7FFFFFF0u);
        if (variant == 1) w.PatchU32(entcAt + 4, 0xFFFFFFF0u);
        if (variant == 2) {
            // Keeps the PROP's tag and two of the four bytes of its size. The root's size is then
            // patched to the new length less its own 8-byte header, so the damage lies inside the
            // class chunk.
            w.Truncate(propAt + 6);
            w.PatchU32(4, static_cast<uint32_t>(propAt + 6 - 8));   // the root still fits
        }
        // The result is left unchecked on purpose; what counts is which classes exist afterwards
        // and that something was logged.
        ReadLevel(w);
        TestEntityClass* c = kinds.Find("cut");
        if (c != nullptr) {
            // The damaged property is not applied: the speed is the root's 5, not the 3 in the
            // chunk.
            EXPECT_FLOAT_EQ(c->speed, 5.0f);
        }
        // In variant 0 the class chunk itself fits and BASE and TYPE are read before the damage,
        // so the class exists and is even finished. In the other two the class chunk runs past the
        // data around it and no class is made.
        EXPECT_EQ(variant == 0, c != nullptr);
        if (variant == 0) {
            EXPECT_TRUE(log.Contains("ends at a malformed child")) << log.All();
            EXPECT_EQ(c->finishCount, 1);
        }
        EXPECT_GT(log.Count(), 0u);
        kinds.Reset();
    }
}

TEST(EntityTypes, IsKindOfFollowsTheFirstBaseChain) {
    KindFixture kinds;
    // Declared after the fixture, so the entity is destroyed before the class it points to.
    TestEntity e(EntityDesc{}, kinds.root);
    EXPECT_TRUE(e.IsKindOf(HashName("TestEntity")));
    EXPECT_TRUE(e.IsKindOf(HashName("EntityEx")));
    EXPECT_TRUE(e.IsKindOf(HashName("Entity")));
    // Entities and their classes form separate type chains; an entity is no EntityClass, and the
    // class object checked below is no Entity.
    EXPECT_FALSE(e.IsKindOf(HashName("EntityClass")));
    EXPECT_EQ(e.GetTypeId(), HashName("TestEntity"));
    EXPECT_STREQ(e.GetTypeName(), "TestEntity");
    EXPECT_EQ(e.GetClass(), kinds.root);
    EXPECT_EQ(e.AsEntity(), &e);
    EXPECT_EQ(e.AsGameObject(), nullptr);

    // A bare Entity has no class, so callers of GetClass must expect null.
    const Entity plain;
    EXPECT_TRUE(plain.IsKindOf(Entity::kTypeId));
    EXPECT_FALSE(plain.IsKindOf(EntityEx::kTypeId));
    EXPECT_EQ(plain.GetClass(), nullptr);
    EXPECT_STREQ(plain.GetTypeName(), "Entity");

    EXPECT_TRUE(kinds.root->IsKindOf(HashName("EntityClass")));
    EXPECT_FALSE(kinds.root->IsKindOf(HashName("Entity")));
    EXPECT_STREQ(kinds.root->GetTypeName(), "TestEntityClass");
}

TEST(ObjectIds, FirstObjectKeepsItsIdAndANamesakeLeavesItAlone) {
    KindFixture kinds;
    const uint32_t id = HashName("cp1");
    auto* first = new TestEntity(EntityDesc{{}, id}, kinds.root);
    auto* second = new TestEntity(EntityDesc{{}, id}, kinds.root);
    // An object without an id is never entered, which is why the count below is 1 and looking up 0
    // finds nothing.
    TestEntity unnamed(EntityDesc{}, kinds.root);
    EXPECT_EQ(FindObjectById(id), first);
    EXPECT_EQ(FindObjectById(0), nullptr);
    EXPECT_EQ(ObjectIdTable::Count(), 1u);

    // The destructor has to check that the entry is its own before removing it, since both objects
    // carry the same id.
    delete second;   // must not take the first object's entry
    EXPECT_EQ(FindObjectById(id), first);
    delete first;
    EXPECT_EQ(FindObjectById(id), nullptr);
    EXPECT_EQ(ObjectIdTable::Count(), 0u);
}

TEST(ObjectIds, AFullTableRefusesWithAWarning) {
    KindFixture kinds;
    std::vector<TestEntity*> objects;
    // Ids start from 1 because 0 means no id. The multiplier is odd, so the 32-bit products are
    // all different and each object takes its own slot.
    for (uint32_t i = 1; i <= ObjectIdTable::kMaxIds; ++i)
        objects.push_back(new TestEntity(EntityDesc{{}, i * 2654435761u}, kinds.root));
    EXPECT_EQ(ObjectIdTable::Count(), ObjectIdTable::kMaxIds);
    {
        CapturedLog log;
        // The object is still built when the table is full; it just cannot be found by id. Its
        // destructor then runs without an entry to remove.
        TestEntity extra(EntityDesc{{}, 0x12345u}, kinds.root);
        EXPECT_EQ(FindObjectById(0x12345u), nullptr);
        EXPECT_EQ(FindObjectById(0xDEADBEEFu), nullptr);   // a probe of a full table still ends
        EXPECT_TRUE(log.Contains("object id table full")) << log.All();
    }
    // The last id that fitted is still found, so the refused one has not displaced it.
    EXPECT_EQ(FindObjectById(ObjectIdTable::kMaxIds * 2654435761u), objects.back());
    for (TestEntity* e : objects) delete e;
    EXPECT_EQ(ObjectIdTable::Count(), 0u);
}

TEST(LiveEntities, OnlyLiveEntitiesAreFound) {
    KindFixture kinds;
    // Counts are compared with this starting value, so entities that already exist do not matter.
    const uint32_t before = LiveEntityTable::Count();
    std::vector<TestEntity*> objects;
    for (int i = 0; i < 3000; ++i) objects.push_back(new TestEntity(EntityDesc{}, kinds.root));
    EXPECT_EQ(LiveEntityTable::Count(), before + 3000);
    TestEntity* gone = objects[1500];
    // The address is kept for lookup alone. After the delete it must not be dereferenced, so the
    // table has to answer from the address without touching the object.
    const void* goneAddress = gone;
    delete gone;
    // Taken out of the list so that the closing loop does not delete it a second time.
    objects.erase(objects.begin() + 1500);
    EXPECT_FALSE(IsLiveEntity(goneAddress));
    EXPECT_EQ(FindLiveEntity(objects[10]), objects[10]);
    // A valid address that belongs to no entity must be refused just like null.
    int dummy = 0;
    EXPECT_EQ(FindLiveEntity(&dummy), nullptr);
    EXPECT_EQ(FindLiveEntity(nullptr), nullptr);
    for (TestEntity* e : objects) {
        EXPECT_TRUE(IsLiveEntity(e));
        delete e;
    }
    EXPECT_EQ(LiveEntityTable::Count(), before);
}

TEST(ModulateColor, ChannelsMultiplyWithRounding) {
    // A channel of 255 counts as 1, so white leaves the other colour unchanged: 255/255*128 + 0.5
    // = 128.5, cut to 128, or 0x80.
    EXPECT_EQ(ModulateColor(0xFFFFFFFFu, 0x80402010u), 0x80402010u);
    EXPECT_EQ(ModulateColor(0x00000000u, 0xFFFFFFFFu), 0u);
    EXPECT_EQ(ModulateColor(0x00000080u, 0x00000080u), 0x00000040u);   // 128/255*128 + 0.5 = 64.75
}

TEST(EntityStartup, FlyerContrailSwitchIsAConsoleVariable) {
    ASSERT_NE(ConsoleFindEntry("flyer.contrailsActive"), nullptr);
    // Contrails are on by default, and the console command below changes the same switch that this
    // function reads.
    EXPECT_TRUE(AreFlyerContrailsActive());
    EXPECT_EQ(ConsoleExecute(nullptr, "flyer.contrailsActive 0"), 1);
    EXPECT_FALSE(AreFlyerContrailsActive());
    // The switch outlives the test, so it is turned back on for whatever runs afterwards.
    SetFlyerContrailsActive(true);
}
