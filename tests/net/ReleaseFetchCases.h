// Pieces shared by the release-fetch tests: the table of server behaviours and the view of
// a logged request's headers.
#pragma once

#include <ostream>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "ReleaseTestServers.h"

namespace tavori::test {

// One behaviour of the scripted server and what the fetch must make of it.
struct BehaviourCase {
    const char* name;  // the test's name
    const char* mode;  // the server's mode
    const char* body;  // the body file, "" for none
    int id;            // the result event's id
    bool loaded;       // whether the list is loaded afterwards
};
inline void PrintTo(const BehaviourCase& c, std::ostream* os) { *os << c.mode; }
inline std::string BehaviourCaseName(const testing::TestParamInfo<BehaviourCase>& info) {
    return info.param.name;
}

// The headers of a request regardless of their order (a header sent twice counts once).
using HeaderSet = std::set<std::pair<std::string, std::string>>;
inline HeaderSet HeadersOf(const LoggedRequest& request) {
    return HeaderSet(request.headers.begin(), request.headers.end());
}

}  // namespace tavori::test
