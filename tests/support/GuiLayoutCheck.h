#pragma once
// Looks for text that a window shows only in part: a label, check box, radio button or push
// button smaller than its text needs, one that reaches outside a window around it, and two
// such controls drawn over each other. Each finding is one line naming the control.
#include <string>
#include <vector>

class wxWindow;

namespace tavori::test {

std::vector<std::string> FindCutText(wxWindow* root);

// Joined for a test message.
std::string JoinFindings(const std::vector<std::string>& findings);

}  // namespace tavori::test
