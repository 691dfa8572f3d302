// The shadow form a headless run of tst1 reads: one "shdw" line per shadow
// model. The headless device has shader programs, so the unskinned models
// keep their GPU volumes (the builder writes no GPU form for the skinned
// troopers); with +fixedfunction every model keeps its processor volume and
// the debugger output names the shadow data once per model.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/SampleMissionRun.h"

namespace {

size_t Count(const std::string& log, const std::string& text) {
    size_t n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) ++n;
    return n;
}

TEST(ShadowFormProcess, AHeadlessRunReadsGpuVolumesAndProcessorVolumesWithFixedFunction) {
    if (!HaveSampleData()) GTEST_SKIP() << "no sample data built";
    const char* casters[] = {"tst_crate", "tst_generator", "tst_bunker"};
    const char* troopers[] = {"tst_oru_trooper", "tst_ulm_trooper"};
    int status = 0;
    const std::string gpu = RunSampleMission("shadow_form_gpu.log", 0, &status);
    ASSERT_TRUE(HasLine(gpu, {"ScriptPostLoad"})) << gpu;
    for (const char* m : casters) {
        EXPECT_TRUE(HasLine(gpu, {"shdw ", m, ": GPU volume, kind 1"})) << m;
        EXPECT_EQ(Count(gpu, std::string("shdw ") + m + ":"), 1u) << m;
    }
    for (const char* m : troopers) EXPECT_TRUE(HasLine(gpu, {"shdw ", m, ": no volume"})) << m;
    EXPECT_EQ(Count(gpu, "Model has shadow data"), 0u);

    setenv("SK_DEBUGPRINT", "1", 1);
    const std::string cpu = RunSampleMission("shadow_form_cpu.log", 0, &status, nullptr, "1", "tst1", "ScriptPostLoad",
                                             60, {"+fixedfunction"});
    unsetenv("SK_DEBUGPRINT");
    ASSERT_TRUE(HasLine(cpu, {"ScriptPostLoad"})) << cpu;
    for (const char* m : casters) EXPECT_TRUE(HasLine(cpu, {"shdw ", m, ": processor volume, ", " faces"})) << m;
    for (const char* m : troopers) EXPECT_TRUE(HasLine(cpu, {"shdw ", m, ": processor volume, 276 faces"})) << m;
    EXPECT_TRUE(HasLine(cpu, {"shdw tst_crate: processor volume, 12 faces"})) << "the crate is a box";
    EXPECT_EQ(Count(cpu, "Model has shadow data"), 5u);
}

}  // namespace
