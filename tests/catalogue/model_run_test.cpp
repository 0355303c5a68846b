// Long seeded sessions through the program's own flows: videos added (also
// made again with "C" and abandoned), changed through the pick list, the tape
// number and the title search, erased one by one and by tape, the rewriting
// utilities, and the program quit and started again. The test keeps a model
// of the live videos; after every start the files are read back by
// independent readers and compared with it, and the title count and the pick
// list and the change card the program shows must agree.
//
// MQ_MODEL_SOAK=SEEDSxSTEPS (e.g. 20x1000) runs a longer soak.
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "support/child_process.h"
#include "support/flow/video_flow_fixture.h"

#include "model_session.h"

namespace mq::test {
namespace {

struct RunSize {
    unsigned seed;
    int steps;
};
void PrintTo(const RunSize& r, std::ostream* os) { *os << "seed " << r.seed << ", " << r.steps << " steps"; }

class ModelRun : public VideoFlowTest, public ::testing::WithParamInterface<RunSize> {
public:
    void SetUp() override {
        VideoFlowTest::SetUp();
        // A stray key on the utilities menu must not open a real shell.
        const char* old = std::getenv("SHELL");
        savedShell = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("SHELL", "/bin/true", 1);
    }
    void TearDown() override {
        if (savedShell) setenv("SHELL", savedShell->c_str(), 1);
        else unsetenv("SHELL");
    }
    // What failed and the steps that led there; "" when all held.
    std::string runSeed() { return ModelSession(p, GetParam().seed).run(GetParam().steps); }
    std::optional<std::string> savedShell;
};

bool readersInstalled() { return pythonModuleInstalled("dbfread") && perlModuleInstalled("XBase::Index"); }

TEST_P(ModelRun, FilesFollowTheModel) {
    if (!readersInstalled()) GTEST_SKIP() << "python3-dbfread or libdbd-xbase-perl is not installed";
    EXPECT_EQ(runSeed(), "");
}

const RunSize kRuns[] = {{1, 200}, {2, 200}, {3, 200}, {4, 200}};
INSTANTIATE_TEST_SUITE_P(Seeds, ModelRun, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return "Seed" + std::to_string(info.param.seed); });

std::vector<RunSize> soak() {
    std::vector<RunSize> runs;
    const char* text = std::getenv("MQ_MODEL_SOAK");
    int seeds = 0, steps = 0;
    if (text && std::sscanf(text, "%dx%d", &seeds, &steps) == 2)
        for (int s = 1; s <= seeds; ++s) runs.push_back({1000u + static_cast<unsigned>(s), steps});
    return runs;
}

class ModelSoak : public ModelRun {};
TEST_P(ModelSoak, FilesFollowTheModel) {
    if (!readersInstalled()) GTEST_SKIP() << "python3-dbfread or libdbd-xbase-perl is not installed";
    EXPECT_EQ(runSeed(), "");
}
INSTANTIATE_TEST_SUITE_P(Soak, ModelSoak, ::testing::ValuesIn(soak()),
                         [](const auto& info) { return "Seed" + std::to_string(info.param.seed); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ModelSoak);

}  // namespace
}  // namespace mq::test
