// The hardware file "device.def" (its reader, sections, both passes) and the
// video-mode cache "vidmode.ini" (its text, queries, and the test a first
// start on a card runs), through the device's creation as the game makes it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/CapturedLog.h"
#include "Graphics/PC/DeviceDefReader.h"
#include "Graphics/PC/HardwareDetection.h"
#include "Graphics/PC/HardwareProfile.h"
#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/PC/VideoModeCache.h"
#include "support/TempFolder.h"
#include "base/NameHash.h"

namespace {

// Key texts with the hashes the game knows the keys by (as tools/samplegen/devicedef.py writes them).
constexpr const char* kTextureFormat = "texture_format_kdtmafpc";
constexpr const char* kTextureDetail = "texture_detail_dzdoaexg";
constexpr const char* kWaterDetail = "water_detail_tsxlabsk";
constexpr const char* kParticleDetail = "particle_detail_ovpxaayp";
constexpr const char* kShadowDetail = "shadow_detail_rvvoarnx";
constexpr const char* kSpecularLevel = "specular_level_eoetalxa";
constexpr const char* kTerrainDetail = "terrain_detail_cjlbaexo";
constexpr const char* kPerPixel = "per_pixel_lighting_qiraaeed";
constexpr const char* kHdr = "hdr_zrulaaab";
constexpr const char* kSceneCopy = "scene_copy_herbaeon";
constexpr const char* kGpuClass = "gpu_class_mbwfbbvh";
constexpr const char* kPreset = "preset_nbaoaaqx";
constexpr const char* kWidth = "width_bmjsaiwg";
constexpr const char* kHeight = "height_oojzahap";
constexpr const char* kNames = "antialias_names_akizaasm";
constexpr const char* kShaderPrograms = "shader_programs_gamrafaj";
constexpr const char* kShaderPath = "shader_path_hxsragtg";
constexpr const char* kBlockCompression = "block_compression_fceuakxx";
constexpr const char* kTwoWay = "vertex_processing_tplyarks";
constexpr const char* kThreeWay = "three_way_processing_iqdmaosr";
constexpr const char* kCopyMethod = "copy_method_jiyobjvq";
constexpr const char* kCube = "cube_textures_pdqraapl";
constexpr const char* kVolume = "volume_textures_kwhuajvc";
constexpr const char* kNonPow2 = "nonpow2_textures_lmyzaikm";

// Hashes four of the keys at compile time, so a mistyped text among them stops the build instead
// of turning up later as an unknown key.
static_assert(HashName(kTextureFormat) == 0x79F4F255 && HashName(kNonPow2) == 0x08657A18 &&
                  HashName(kShaderPath) == 0xD3442983 && HashName(kGpuClass) == 0x708174B7,
              "the key texts hash to the game's keys");

// Ends each pair with a newline, so calls can be joined with + into a file text of several lines.
std::string Line(const char* key, const char* value) { return std::string(key) + ":" + value + "\n"; }

// The recommendation of a fast class-3 card before the file is applied.
void FreshProfile() { DetectHardwareProfileFrom([] {
    D3DCAPS9 c{};
    c.VertexShaderVersion = D3DVS_VERSION(2, 0);
    c.PixelShaderVersion = D3DPS_VERSION(2, 0);
    // The constant count matters as well as the versions: a 2.0 card with only 95 constants is
    // graded class 1, not 3.
    c.MaxVertexShaderConst = 256;
    return c;
}(), 3000, false); }

// Dereferences the profile unchecked, so a detection must have run first, through FreshProfile or
// a device start.
const VideoSettings& Recommended() { return GetHardwareProfile()->recommended; }

// Runs a table of texts through the hex reader, whose second argument limits how many digits it
// takes: "10de55" with a limit of 4 stops at 0x10DE.
TEST(DeviceDefHex, ReadsDigitsAsTheFileMeansThem) {
    struct Case {
        const char* text;
        int digits;
        uint32_t value;
    };
    // A leading 0x uses up none of the digits, and an x met later starts the number again, so
    // "120x34" gives 0x34. A space or a letter such as g ends the number, which leaves " 10de" at
    // 0. Punctuation counts by its low four bits: '*' is 0x2A and ':' is 0x3A, so both stand for
    // the digit A.
    const Case cases[] = {
        {"10de", 4, 0x10DE},   {"0x10de", 4, 0x10DE}, {"10de55", 4, 0x10DE}, {" 10de", 4, 0},
        {"12 0x34", 4, 0x12},  {"120x34", 4, 0x34},   {":;<=>?", 6, 0xABCDEF}, {"*+,-./", 2, 0xAB},
        {"0X1F", 4, 0x1F},     {"", 4, 0},            {"g1", 4, 0},          {"12345678", 8, 0x12345678},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadDeviceDefHex(c.text, c.digits), c.value) << c.text;
}

// Which pairs reach a card, for texts that exercise the tokens and the sections.
TEST(DeviceDefReader, SectionsPickTheCardsPairs) {
    struct Case {
        const char* what;
        std::string text;
        uint32_t vendor, device;
        std::string expected;   // "key=value;" of the pairs read
        // True once a device line has matched inside a matching vendor section; pairs taken from
        // the vendor section alone leave it false.
        bool listed;
        int broken;
    };
    // Longer than the 255 characters kept, so the case shows that the surplus is dropped and that
    // the next line is still read as a line of its own.
    const std::string longKey(300, 'k');
    // In the first case a is global, b belongs to vendor 10de and c to its device 0640; the line
    // for vendor 1002 then closes both, so d is lost. The text case shows that keys and values are
    // lowercased, that a comment is cut off but the space before it stays in "2 ", and that a
    // single slash is ordinary text. Blank lines are not counted as broken.
    const Case cases[] = {
        {"global, vendor and device sections", "a:1\nvendor:10de\nb:2\ndevice:x 0640\nc:3\nvendor:1002\nd:4\n",
         0x10DE, 0x640, "a=1;b=2;c=3;", true, 0},
        {"another vendor skips to the next vendor line", "a:1\nvendor:1002\nb:2\ndevice:x 0640\nc:3\nvendor:10de\nd:4\n",
         0x10DE, 0x640, "a=1;d=4;", false, 0},
        {"a space before the vendor's digits never matches", "vendor: 10de\nb:2\n", 0x10DE, 0, "", false, 0},
        {"the device line's first word is a name, not an id", "vendor:10de\ndevice:0640\nc:3\n", 0x10DE, 0x640, "",
         false, 0},
        {"the second id of a device line matches", "vendor:10de\ndevice:x 0641  0640\nc:3\n", 0x10DE, 0x640, "c=3;",
         true, 0},
        {"a device line in the entered device ends the reading", "vendor:10de\ndevice:x 0640\nc:3\ndevice:y 0640\nd:4\n",
         0x10DE, 0x640, "c=3;", true, 0},
        {"an empty word is no id 0", "vendor:0\ndevice:x  \nc:3\n", 0, 0, "", false, 0},
        {"case, tabs, carriage returns, '=' and comments", "A\t=On\r\n// x:1\nb:2 // c\nc/d:e/f\n", 0, 0,
         "a=on;b=2 ;c/d=e/f;", false, 0},
        {"a line without a separator is skipped", "a:1\nbroken\nb:2\n   \nc:3", 0, 0, "a=1;b=2;c=3;", false, 1},
        {"long keys and values keep 255 characters", longKey + ":" + std::string(300, 'v') + "\nb:2\n", 0, 0,
         std::string(255, 'k') + "=" + std::string(255, 'v') + ";b=2;", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceDefReader r(c.text, c.vendor, c.device);
        DeviceDefReader::Pair p;
        std::string got;
        // The reader has to be drained before DeviceListed and BrokenLines are compared, since
        // both depend on lines met along the way.
        while (r.Next(&p)) {
            got += p.key + "=" + p.value + ";";
            // The hash must belong to the key as it is handed out, that is lowercased and cut to
            // 255 characters, because the settings are looked up by hash.
            EXPECT_EQ(p.keyHash, HashName(p.key.c_str()));
        }
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(r.DeviceListed(), c.listed);
        EXPECT_EQ(r.BrokenLines(), c.broken);
    }
}

// Every parser through every settings key of the settings pass.
TEST(DeviceDefSettings, EveryKeyAndWordReachesTheRecommendation) {
    struct Case {
        const char* key;
        const char* value;
        // A pointer to member lets one loop check a different field of the settings for each row.
        uint32_t VideoSettings::*field;
        uint32_t expected;
    };
    // The same word does not mean the same number everywhere: "medium" is 1 for textures and
    // terrain but 2 for shadows, where "off" takes 0 and "low" takes 1. The space in " 32" is part
    // of the value, so the word is not recognised and the format falls to 0. "LOW" works because
    // the reader lowercases it.
    const Case cases[] = {
        {kTextureFormat, "32", &VideoSettings::textureFormat, 1},
        {kTextureFormat, "16", &VideoSettings::textureFormat, 0},
        {kTextureFormat, "compressed", &VideoSettings::textureFormat, 2},
        {kTextureFormat, " 32", &VideoSettings::textureFormat, 0},
        {kTextureDetail, "medium", &VideoSettings::textureDetail, 1},
        {kWaterDetail, "high", &VideoSettings::waterDetail, 2},
        {kParticleDetail, "low", &VideoSettings::particleDetail, 0},
        {kShadowDetail, "medium", &VideoSettings::shadowDetail, 2},
        {kShadowDetail, "low", &VideoSettings::shadowDetail, 1},
        {kShadowDetail, "off", &VideoSettings::shadowDetail, 0},
        {kSpecularLevel, "LOW", &VideoSettings::specularLevel, 1},
        {kTerrainDetail, "medium", &VideoSettings::terrainDetail, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + ":" + c.value);
        // Each row starts from a newly detected profile, so a value left by the row before cannot
        // make this one pass.
        FreshProfile();
        ApplyDeviceDefSettings(Line(c.key, c.value), 0, 0);
        EXPECT_EQ(Recommended().*c.field, c.expected);
    }
    FreshProfile();
    ApplyDeviceDefSettings(Line(kPerPixel, "off") + Line(kHdr, "on") + Line(kSceneCopy, "off"), 0, 0);
    EXPECT_EQ(Recommended().perPixelLighting, 0);
    EXPECT_EQ(Recommended().hdr, 1);
    EXPECT_EQ(Recommended().sceneCopy, 0);
    // Switching the scene copy off has to reach the three stored presets as well as the
    // recommendation, or choosing a preset later would switch it on again.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(GetVideoPreset(i).sceneCopy, 0) << "preset " << i;
}

TEST(DeviceDefSettings, ClassPresetSizeAndQualityNames) {
    // A class of 1 fills the low preset (not the high one a preset of -1 would give).
    FreshProfile();
    ApplyDeviceDefSettings(Line(kGpuClass, "1"), 0, 0);
    EXPECT_EQ(GetHardwareProfile()->gpuClass, 1u);
    EXPECT_EQ(Recommended().preset, 0u);
    EXPECT_EQ(Recommended().shadowDetail, 0u);
    EXPECT_EQ(Recommended().specularLevel, 0u);
    FreshProfile();
    // Class 3 fills preset 1, as class 1 filled preset 0 above, so the class number is not itself
    // the preset number.
    ApplyDeviceDefSettings(Line(kGpuClass, "3"), 0, 0);
    EXPECT_EQ(Recommended().preset, 1u);
    FreshProfile();
    ApplyDeviceDefSettings(Line(kPreset, "2"), 0, 0);
    // The record does not take the number from the file as its preset: it reads 3, the same value
    // that detection leaves there.
    EXPECT_EQ(Recommended().preset, 3u);
    EXPECT_EQ(Recommended().perPixelLighting, 1);

    // The size is taken at the end of the pass, when the mode cache confirms it.
    SetVideoModeCacheForTest({{0, 0, 0, {{1152, 864, 0, 0, true}, {1400, 1050, 0, 0, false}}}}, 0, 0, 0);
    FreshProfile();
    // The height comes before the width on purpose: neither is judged until both are known, so
    // their order in the file makes no difference.
    ApplyDeviceDefSettings(Line(kHeight, "864") + Line(kWidth, "1152"), 0, 0);
    EXPECT_EQ(Recommended().width, 1152u);
    EXPECT_EQ(Recommended().height, 864u);
    FreshProfile();
    // Remembers the detected width, which both rejected sizes below must leave in place.
    const uint32_t before = Recommended().width;
    ApplyDeviceDefSettings(Line(kWidth, "1400") + Line(kHeight, "1050"), 0, 0);
    EXPECT_EQ(Recommended().width, before) << "a failing mode is not recommended";
    // A negative width is refused like a failing mode. The profile is not renewed in between, so
    // this also shows that the refused 1400 x 1050 left nothing behind.
    ApplyDeviceDefSettings(Line(kWidth, "-5") + Line(kHeight, "1050"), 0, 0);
    EXPECT_EQ(Recommended().width, before);
    // The mode cache is shared by the whole test program; without the reset, later tests would be
    // answered from this made-up record.
    ResetVideoModeCache();

    ApplyDeviceDefSettings(Line(kNames, "a,b,c,d,e,f,g,h,i,j"), 0, 0);
    // Ten names are given and eight are kept, so index 7 ("h") is the last valid one and index 8
    // is answered with "Unsupported".
    EXPECT_EQ(GetMultisampleQualityCount(), 8);
    EXPECT_STREQ(GetMultisampleModeName(1, 7), "h");
    EXPECT_STREQ(GetMultisampleModeName(1, 8), "Unsupported");
    ApplyDeviceDefSettings(Line(kNames, "Smooth"), 0, 0);
    EXPECT_EQ(GetMultisampleQualityCount(), 1) << "the count starts again";
    EXPECT_STREQ(GetMultisampleModeName(1, 0), "smooth");
    // A file without the names key clears the list too, which is why type 1 with index 0 is
    // "Unsupported" in the table below.
    ApplyDeviceDefSettings("", 0, 0);
    struct Name {
        uint32_t type, index;
        const char* text;
    };
    // Only type 1 looks at the index and the names from the file. The others are named by their
    // sample count, so type 16 with index 3 is still "16x", and 17 lies past the last type.
    const Name names[] = {{0, 0, "None"}, {1, 0, "Unsupported"}, {2, 0, "2x"}, {8, 0, "8x"}, {16, 3, "16x"},
                          {17, 0, "Unsupported"}};
    for (const Name& n : names) EXPECT_STREQ(GetMultisampleModeName(n.type, n.index), n.text) << n.type;
}

TEST(DeviceDefSettings, TheLogSaysWhatWasAppliedAndWarnsOfBrokenLines) {
    CapturedLog log;
    FreshProfile();
    ApplyDeviceDefSettings(Line(kHdr, "on") + "no separator here\n" + Line("mystery", "1") +
                               "vendor:10de\n" + Line(kCube, "1") + "device:x 0640\n" + Line(kWaterDetail, "low"),
                           0x10DE, 0x640);
    EXPECT_TRUE(log.Contains("device.def: 2 settings, 1 GPU overrides (device listed)")) << log.All();
    EXPECT_TRUE(log.Contains("line(s) without ':' or '=' skipped, the first is line 2")) << log.All();
    EXPECT_TRUE(log.Contains("line 3: unknown key \"mystery\" skipped")) << log.All();
    EXPECT_TRUE(IsDeviceListedInDeviceDef());
    EXPECT_EQ(Recommended().hdr, 1) << "the rest is applied";
    // Every settings pass decides the listed flag anew, so a text without a device line clears
    // what the pass before had set.
    ApplyDeviceDefSettings(Line(kHdr, "on"), 0x10DE, 0x640);
    EXPECT_FALSE(IsDeviceListedInDeviceDef());
}

// Every GPU key of the GPU pass, and the settings keys it applies too.
TEST(DeviceDefGpu, EveryKeyOverridesItsWord) {
    // Flags and words are read loosely: "x" is no known compression word and gives 0, while "7"
    // switches volume textures on like any non-zero number would. There is no device line, so the
    // vendor section alone must be enough for these keys to apply.
    const std::string text = "vendor:10de\n" + Line(kShaderPrograms, "compressed") + Line(kBlockCompression, "x") +
                             Line(kTwoWay, "hardware") + Line(kCopyMethod, "none") + Line(kCube, "0") +
                             Line(kVolume, "7") + Line(kNonPow2, "conditional") + Line(kWaterDetail, "medium");
    FreshProfile();
    GpuFeatures f{};
    // These two start at 1 because the file sets them to 0; from a zeroed record the test could
    // not tell an applied key from an ignored one.
    f.textureCompression = 1;
    f.cubeTextures = 1;
    ApplyGpuFeatureOverridesFrom(text, 0x10DE, 0, f);
    EXPECT_EQ(f.shaderPrograms, 1u);
    EXPECT_EQ(f.textureCompression, 0u);
    EXPECT_EQ(f.word4, 1u);
    EXPECT_EQ(f.word6, 2u);
    EXPECT_EQ(f.cubeTextures, 0);
    EXPECT_EQ(f.volumeTextures, 1);
    EXPECT_EQ(f.nonPow2, 1u);
    // The water detail is a settings key, yet the GPU pass writes it to the recommendation as
    // well.
    EXPECT_EQ(Recommended().waterDetail, 1u);

    struct Case {
        const char* key;
        const char* value;
        uint32_t GpuFeatures::*field;
        uint32_t expected;
    };
    // The two-way and three-way keys number the same words differently: "hardware" is 1 for the
    // first and 2 for the second, where "mixed" takes the 1.
    const Case cases[] = {
        {kThreeWay, "software", &GpuFeatures::word5, 0}, {kThreeWay, "mixed", &GpuFeatures::word5, 1},
        {kThreeWay, "hardware", &GpuFeatures::word5, 2}, {kCopyMethod, "stretch", &GpuFeatures::word6, 0},
        {kCopyMethod, "copy", &GpuFeatures::word6, 1},   {kNonPow2, "always", &GpuFeatures::nonPow2, 2},
        {kNonPow2, "never", &GpuFeatures::nonPow2, 0},   {kShaderPath, "1.1", &GpuFeatures::pixelShaderLevel, 1},
        {kShaderPath, "2.0", &GpuFeatures::pixelShaderLevel, 2}, {kShaderPath, "fixed", &GpuFeatures::pixelShaderLevel, 0},
        {kTwoWay, "software", &GpuFeatures::word4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + ":" + c.value);
        GpuFeatures g{};
        // No row expects 9, so a field still holding it shows that its key had no effect.
        g.word4 = g.word5 = g.word6 = g.nonPow2 = g.pixelShaderLevel = 9;
        ApplyGpuFeatureOverridesFrom(Line(c.key, c.value), 0, 0, g);
        EXPECT_EQ(g.*c.field, c.expected);
    }
    // The shader path also switches words 1 and 5 off; words without a key keep their value.
    GpuFeatures g{};
    // The words start at 1 so that the two cleared by the shader path differ visibly from word6,
    // which has to survive.
    g.shaderPrograms = g.word5 = g.word6 = 1;
    ApplyGpuFeatureOverridesFrom(Line(kShaderPath, "2.0"), 0, 0, g);
    EXPECT_EQ(g.shaderPrograms, 0u);
    EXPECT_EQ(g.word5, 0u);
    EXPECT_EQ(g.word6, 1u);
    EXPECT_FALSE(IsDeviceListedInDeviceDef()) << "the GPU pass does not list the device";
}

TEST(VidmodeIni, TextIsReadWithBoundsAndWrittenBack) {
    // A mode line needs exactly five fields: width, height, multisample type, quality and a result
    // of 0 or 1. Lines with a letter, four or six fields, a width of 99999, a result of 2 or a
    // negative width are dropped one by one without ending their section. Both line endings and
    // either letter case are accepted in the same text.
    const std::string text =
        "3 3 0 0 1\r\n"   // before any header: ignored
        "[Vendor 0x10DE Device 0x0640 Hint 0x0F000000]\r\n"
        "1024 768 0 0 1\r\n"
        "1024 768 2 0 0\r\n"
        "800 600 x 0 1\r\n"          // malformed lines are skipped
        "800 600 0 0\r\n"
        "800 600 0 0 1 9\r\n"
        "99999 600 0 0 1\r\n"
        "640 480 0 0 2\r\n"
        "-640 480 0 0 1\r\n"
        "\r\n"
        "[vendor 0x1002 device 0x4a49 hint 0x08000000]\n"
        "640 480 4 1 1\n"
        "[Vendor 0x10de Device 0x06 Hint 0x0]\n"   // short numbers: the header and its lines are skipped
        "640 480 0 0 1\n";
    const std::vector<VideoModeAdapter> a = ParseVidmodeIni(text);
    // Of the three headers the last is refused for its short numbers, and its mode line must not
    // slip into the record before it.
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].vendorId, 0x10DEu);
    EXPECT_EQ(a[0].deviceId, 0x0640u);
    EXPECT_EQ(a[0].hint, 0x0F000000u);
    ASSERT_EQ(a[0].entries.size(), 2u);
    EXPECT_TRUE(a[0].entries[0].works);
    EXPECT_EQ(a[0].entries[1].multisampleType, 2u);
    EXPECT_FALSE(a[0].entries[1].works);
    ASSERT_EQ(a[1].entries.size(), 1u);
    EXPECT_EQ(a[1].entries[0].multisampleQuality, 1u);
    // Writing brings the text to one form: capital hex digits, carriage returns on every line and
    // an empty line after each card, whatever the input looked like.
    EXPECT_EQ(FormatVidmodeIni(a),
              "[Vendor 0x10DE Device 0x0640 Hint 0x0F000000]\r\n1024 768 0 0 1\r\n1024 768 2 0 0\r\n\r\n"
              "[Vendor 0x1002 Device 0x4A49 Hint 0x08000000]\r\n640 480 4 1 1\r\n\r\n");

    std::string many;
    for (int i = 0; i < 20; ++i) {
        // The decimal number has exactly eight digits, so it passes as the eight-digit hint, and
        // it differs for each card: i = 3 gives 0x10000003. That makes twenty separate records.
        many += "[Vendor 0x0001 Device 0x0002 Hint 0x" + std::to_string(10000000 + i) + "]\n";
        // The widths run from 100 to 399, so no two lines name the same mode.
        for (int j = 0; j < 300; ++j) many += std::to_string(100 + j) + " 100 0 0 1\n";
    }
    const std::vector<VideoModeAdapter> bounded = ParseVidmodeIni(many);
    // Cards and modes beyond the limits are dropped while the first ones stay usable, so an
    // oversized file cannot grow the cache without end.
    ASSERT_EQ(bounded.size(), kMaxVideoModeAdapters);
    for (const VideoModeAdapter& r : bounded) EXPECT_EQ(r.entries.size(), kMaxVideoModeEntries);
}

TEST(VidmodeIni, QueriesAnswerFromTheCurrentCard) {
    ResetVideoModeCache();
    // 77 is a marker that no answer would produce; the sum of 4 * 77 = 308 below proves that none
    // of the four was written.
    uint32_t t = 77, q = 77, w = 77, h = 77;
    EXPECT_TRUE(GetCachedVideoModeResult(123, 45, 6, 7)) << "no record: everything works";
    EXPECT_TRUE(GetBestMultisampleForMode(1024, 768, &t, &q));
    EXPECT_TRUE(GetBestModeForMultisample(2, 0, &w, &h));
    EXPECT_EQ(t + q + w + h, 4u * 77u) << "outputs untouched";
    EXPECT_TRUE(IsMultisampleSupported(8, 0));

    // A second record with the opposite answer for 1024 x 768, placed first, so a lookup that
    // ignored the ids and took the first record would fail.
    VideoModeAdapter other{1, 2, 3, {{1024, 768, 0, 0, false}}};
    VideoModeAdapter card{0x10DE, 0x640, 0x100,
                          {{1024, 768, 0, 0, true}, {1024, 768, 2, 0, true}, {1024, 768, 4, 0, false},
                           {1024, 768, 1, 3, true}, {1024, 768, 2, 1, true}, {1280, 1024, 2, 0, true},
                           {1280, 960, 2, 0, true}, {1600, 1200, 2, 0, false}, {800, 600, 0, 0, true}}};
    // The last three arguments name the current card; vendor, device and hint must all match a
    // record for it to be used.
    SetVideoModeCacheForTest({other, card}, 0x10DE, 0x640, 0x100);
    EXPECT_TRUE(GetCachedVideoModeResult(1024, 768, 0, 0));
    EXPECT_FALSE(GetCachedVideoModeResult(1024, 768, 4, 0));
    EXPECT_FALSE(GetCachedVideoModeResult(1152, 864, 0, 0)) << "no entry";
    // At this size types 0, 1 and 2 work and 4 has failed. The highest working type wins, and then
    // the highest quality within it: 2 with quality 1 beats 2 with quality 0, and also type 1 with
    // quality 3.
    EXPECT_TRUE(GetBestMultisampleForMode(1024, 768, &t, &q));
    EXPECT_EQ(t, 2u);
    EXPECT_EQ(q, 1u);
    // With a record present but no working entry for the size, the outputs are set to zero, unlike
    // the case without a record, which leaves them alone.
    EXPECT_FALSE(GetBestMultisampleForMode(640, 480, &t, &q));
    EXPECT_EQ(t + q, 0u);
    // 1600 x 1200 has failed, so the widest working size is 1280, and of its two heights the
    // larger, 1024, is chosen.
    EXPECT_TRUE(GetBestModeForMultisample(2, 0, &w, &h));
    EXPECT_EQ(w, 1280u);
    EXPECT_EQ(h, 1024u);
    EXPECT_FALSE(GetBestModeForMultisample(4, 0, &w, &h));
    EXPECT_TRUE(IsMultisampleSupported(1, 3));
    EXPECT_FALSE(IsMultisampleSupported(4, 0));
    SetVideoModeCacheForTest({other, card}, 0x10DE, 0x640, 0x200);
    EXPECT_TRUE(IsMultisampleSupported(4, 0)) << "other memory: another card";
    ResetVideoModeCache();
}

// The first start on a card tests its modes and writes the cache; the
// second reads it and makes no test device; a data folder that cannot take
// the file sends it to the per-user folder.
class VideoModeTestRun : public RenderDeviceFixture {
protected:
    void StartCard() {
        RecordingOptions o;
        // Takes a shader 1.1 card with 96 constants, and gives it the ids that the "device.def"
        // text of the last test names.
        o.profile = RecordingProfile::Shader11(96);
        o.adapters[0].identifier.VendorId = 0x10DE;
        o.adapters[0].identifier.DeviceId = 0x0640;
        StartWith(o);
    }
    // Ends the device in the middle of a test so that the same test can start another. GoogleTest
    // calls TearDown again at the end of the test, so the flag and the pointer are cleared to keep
    // the fixture from working on a device that is gone.
    void Stop() {
        TearDown();
        started_ = false;
        d3d_ = nullptr;
    }
    // Static because the folder hook is a lambda without captures, which cannot reach the members
    // of the running test.
    static std::string s_userFolder;
};
std::string VideoModeTestRun::s_userFolder;

TEST_F(VideoModeTestRun, TheSecondStartReadsTheCache) {
    TempFolder dir("sk_vidmode", TempFolder::kEnterAsLevelRoot);
    ASSERT_TRUE(dir.Entered());
    CapturedLog log;
    StartCard();
    // The probe's two devices, one test device per multisampling type (0, 2, 4) for the
    // largest mode (smaller ones count as working), then the game's own.
    EXPECT_EQ(d3d_->CountCalls("CreateDevice"), 2u + 3u + 1u);
    // The 15 entries are five sizes for each of the three multisampling types; only the largest
    // size of each type was really tried.
    EXPECT_TRUE(log.Contains("video modes: 3 tested, 15 working, cache data/_lvl_pc/vidmode.ini")) << log.All();
    ASSERT_TRUE(dir.Exists("data/_lvl_pc/vidmode.ini"));
    EXPECT_TRUE(IsMultisampleMemoryFree()) << "the recording device reports the same memory";
    EXPECT_EQ(GetVideoPreset(2).width, 1024u) << "1280 x 960 is no mode of the card";
    Stop();

    // Clears the text of the first start, which would otherwise still be there to satisfy or
    // confuse the checks on the second.
    log.Clear();
    StartCard();
    EXPECT_EQ(d3d_->CountCalls("CreateDevice"), 2u + 1u) << "the probe and the game's device only";
    EXPECT_TRUE(log.Contains("video modes: 0 tested, 15 working, cache kept")) << log.All();
    EXPECT_TRUE(GetCachedVideoModeResult(1600, 1200, 4, 0));
    // The card has a record now, so a size without an entry counts as not working; without any
    // record the answer would be true.
    EXPECT_FALSE(GetCachedVideoModeResult(1280, 960, 0, 0));
    Stop();
}

TEST_F(VideoModeTestRun, AFailedTestMarksTheModeAndAReadOnlyDataFolderSendsTheFileToTheUser) {
    TempFolder dir("sk_vidmode", TempFolder::kEnterAsLevelRoot);
    ASSERT_TRUE(dir.Entered());
    TempFolder user("sk_vidmode_user");
    // Set before the device is created, since the hook is asked for the folder during the
    // creation.
    s_userFolder = user.Path();
    SetVideoModeUserFolderHook([] { return s_userFolder; });
    ASSERT_EQ(mkdir("data/_lvl_pc/vidmode.ini", 0755), 0) << "a folder in the file's place: it cannot be written";
    CapturedLog log;
    RecordingOptions o;
    o.profile = RecordingProfile::FixedFunction();
    d3d_ = CreateRecordingDirect3D(o);
    // Takes a reference for the test itself, so d3d_ stays valid for the calls below whatever the
    // device does with its own.
    d3d_->AddRef();
    // The probe's two devices, then the largest mode without multisampling fails.
    d3d_->Script("CreateDevice", {S_OK, S_OK, D3DERR_OUTOFVIDEOMEMORY});
    RenderDeviceOptions options;
    options.direct3D = d3d_;
    CreateRenderDevice(options);
    // The device was created by hand, because the script had to be in place before the first
    // CreateDevice call; the flag tells the fixture that there is one to take down.
    started_ = true;
    const std::vector<VideoModeAdapter>& a = GetVideoModeAdapters();
    ASSERT_EQ(a.size(), 1u);
    // Calls one and two are the probe's, so the scripted failure hits the third, the test of 1600
    // x 1200 without multisampling.
    EXPECT_FALSE(GetCachedVideoModeResult(1600, 1200, 0, 0));
    EXPECT_TRUE(GetCachedVideoModeResult(1280, 1024, 0, 0)) << "the next mode is tested and works";
    EXPECT_TRUE(user.Exists("vidmode.ini"));
    EXPECT_TRUE(log.Contains("cache " + user.Path() + "/vidmode.ini")) << log.All();
    Stop();

    // Neither place takes it: one warning.
    SetVideoModeUserFolderHook(nullptr);
    // Without this file the next start has no cache to read, and must test the modes and try to
    // write again. The folder standing in the file's place still blocks the level path.
    ASSERT_EQ(std::remove(user.At("vidmode.ini").c_str()), 0);
    log.Clear();
    Start(RecordingProfile::FixedFunction());
    EXPECT_TRUE(log.Contains("the cache cannot be written to data/_lvl_pc/vidmode.ini")) << log.All();
    EXPECT_TRUE(log.Contains("cache not written")) << log.All();
    Stop();
}

// The file beside the levels reaches the recommendation and the GPU words
// through the device's creation and display-mode change.
TEST_F(VideoModeTestRun, TheHardwareFileReachesTheDevice) {
    TempFolder dir("sk_devicedef", TempFolder::kEnterAsLevelRoot);
    ASSERT_TRUE(dir.Entered());
    dir.Write("data/_lvl_pc/device.def", "vendor:0x10de\n" + Line(kShadowDetail, "off") + "device:d3x 0x0640\n" +
                                             Line(kCopyMethod, "copy") + Line(kCube, "0"));
    CapturedLog log;
    // The file must be on disk before this call, because both passes read it while the device is
    // being created.
    StartCard();
    // The shadow key stands in the vendor section and is the one setting; the copy method and cube
    // keys follow the matching device line and are the two overrides.
    EXPECT_TRUE(log.Contains("device.def: 1 settings, 2 GPU overrides (device listed)")) << log.All();
    EXPECT_TRUE(IsDeviceListedInDeviceDef());
    EXPECT_EQ(GetHardwareProfile()->recommended.shadowDetail, 0u);
    EXPECT_EQ(GetGpuFeatures().word6, 1u);
    EXPECT_EQ(GetGpuFeatures().cubeTextures, 0);
    Stop();
}

}  // namespace
