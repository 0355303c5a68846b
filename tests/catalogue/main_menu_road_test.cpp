// The whole program: videos added, changed and erased from the main menu, and
// the title count on the menu following the visible records.
#include "support/flow/video_flow_fixture.h"

namespace mq::test {
namespace {

TEST_F(VideoFlowTest, AddChangeAndEraseFromTheMainMenu) {
    addVideos({{1, "Alien"}});
    term().type("x");  // the title page
    term().type("a");
    field("7");
    field("Brazil");
    term().press(key::PgDn);
    answer('Y');
    field("8");
    term().press(key::Esc);  // abandons the second new video
    term().snapshot("after adding");
    term().type("c");
    term().press(key::Down);
    term().press(key::Enter);  // Brazil
    term().press(key::Enter);
    term().press(key::CtrlY);
    field("Casablanca");
    term().press(key::PgDn);
    term().press(key::Esc);
    term().press(key::Esc);
    term().snapshot("after changing");
    term().type("e");
    term().press(key::Enter);  // Alien
    term().press(key::Enter);  // "Y"
    term().snapshot("after erasing");
    term().press(key::Esc);
    EXPECT_EQ(p.runProgram().ending, ProgramDriver::Ending::EndRun);
    st = &p.state();  // a run starts with a new program-wide state

    EXPECT_TRUE(showsAt("after adding", 19, 2, "Titles:      2"));
    EXPECT_TRUE(showsAt("after changing", 19, 2, "Titles:      2"));
    EXPECT_TRUE(showsAt("after erasing", 19, 2, "Titles:      1"));
    EXPECT_EQ(inRecordOrder(), (std::vector<StoredVideo>{{7, "Casablanca"}}));
    EXPECT_EQ(titleCount(), 1);
}

}  // namespace
}  // namespace mq::test
