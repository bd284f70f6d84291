// The wx assertion handler of the test entry points: a wx assertion fails the running test
// at the asserting line instead of being printed and ignored.
#pragma once

#include <gtest/gtest.h>
#include <wx/string.h>

namespace tavori::test {

inline void FailOnWxAssert(const wxString& file, int line, const wxString& func,
                           const wxString& cond, const wxString& msg) {
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "wx assertion in " << func.utf8_str().data() << ": " << cond.utf8_str().data() << " "
        << msg.utf8_str().data();
}

}  // namespace tavori::test
