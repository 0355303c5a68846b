// Each test starts from fresh screen services on a headless terminal.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "platform/headless/headless_terminal.h"
#include "services/base/failure.h"
#include "services/screen.h"

namespace mq::test {

class ScreenTest : public ::testing::Test {
protected:
    ScreenTest() {
        resetScreenServices();
        auto t = std::make_unique<HeadlessTerminal>();
        term_ = t.get();
        installTerminal(std::move(t));
    }
    ~ScreenTest() override {
        resetScreenServices();
        setClock({});
        setFailureHandler({});
        installTerminal(nullptr);
    }
    HeadlessTerminal& term() { return *term_; }

private:
    HeadlessTerminal* term_;
};

}  // namespace mq::test
