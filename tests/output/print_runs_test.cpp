// Each output chosen from the menu is one print run: on a rendered
// destination one file named after the output, none for a Kustom list left
// with Esc.
#include <algorithm>
#include <filesystem>

#include "output/output_fixture.h"
#include "print/rendered_destination.h"

namespace mq::test {
namespace {

namespace fs = std::filesystem;

TEST_F(OutputFlowTest, EachOutputIsOneRenderedFileNamedAfterIt) {
    addNumbered(60);  // two pages of the Listing
    print::installRenderedDestinations();
    const fs::path pages = p.home() / "pages";
    fs::create_directory(pages);
    p.setPrinter("text:" + pages.string());
    term().type("L");
    term().hold();
    term().type("S");
    term().type("\rNY");  // one alignment label, then the labels in the file's order
    term().hold();
    term().type("K");
    term().press(key::Esc);  // a Kustom list that prints nothing
    term().press(key::Esc);
    const ProgramDriver::Outcome end = runOutputs();
    setRenderedPrintOpener({});
    EXPECT_EQ(end.ending, ProgramDriver::Ending::Returned);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(pages)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].rfind("Listing-", 0), 0u) << names[0];
    EXPECT_EQ(names[1].rfind("Spine-Labels-", 0), 0u) << names[1];
}

}  // namespace
}  // namespace mq::test
