// A print run through the program's own pause: PAWS in the middle of a run
// on a pdf: destination leaves one file with the lines from both sides.
#include <gtest/gtest.h>

#include "app/screen_helpers.h"
#include "escp_stream.h"
#include "print/rendered_destination.h"
#include "support/flow/program_driver.h"

namespace mq::test {
namespace {

namespace fs = std::filesystem;

TEST(PausedRun, APausedListingIsStillOneFile) {
    ProgramDriver p;
    p.prepareCatalogue();
    print::installRenderedDestinations();
    const fs::path pages = p.home() / "pages";
    fs::create_directory(pages);
    p.setPrinter("pdf:" + pages.string());
    p.term().type(" ");  // the key that ends the pause
    const auto end = p.runFlow([](State& s) {
        PrintRunScope run("Listing");
        setConsole(false);
        setPrint(true);
        qout("Before");
        PAWS(s);
        qout("After");
        eject();
        setPrint(false);
        setConsole(true);
    });
    setRenderedPrintOpener({});
    EXPECT_EQ(end.ending, ProgramDriver::Ending::Returned);
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(pages)) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".pdf");
    EXPECT_EQ(pdfInfo(files[0]).pages, 1);
    const auto words = pdfWords(files[0]);
    ASSERT_EQ(wordsOf(words, "Before").size(), 1u);
    ASSERT_EQ(wordsOf(words, "After").size(), 1u);
    EXPECT_EQ(wordsOf(words, "After")[0].line(), 2);
}

}  // namespace
}  // namespace mq::test
