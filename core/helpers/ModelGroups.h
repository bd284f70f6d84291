// Fixed model groups (names in ModelGroups.def) and the membership test every caller uses.
#pragma once

#include <cstddef>
#include <string>

#include <wx/string.h>

enum class ModelGroup {
#define MODEL_GROUP(name, rule, ...) name,
#include "ModelGroups.def"
#undef MODEL_GROUP
};

enum class ModelGroupRule { Exact, NoCase };

struct ModelGroupInfo {
    const char* name;  // group name as written in ModelGroups.def
    ModelGroupRule rule;
    const char* const* members;  // a member ending in '*' is a prefix
    size_t count;
};

// Table entry of one group; every enum value has one.
const ModelGroupInfo& GetModelGroup(ModelGroup group);

// True when the text equals a member (or begins with a prefix member) under the group's rule.
// A null text is taken as empty.
bool IsModelInGroup(ModelGroup group, const char* text);
bool IsModelInGroup(ModelGroup group, const wxString& text);

// First member of a group (the restart/shutdown rule uses MediaPlayerModels' first).
const char* FirstModelInGroup(ModelGroup group);

// Base model of a suffix variant (its first six characters), or empty when the model is
// not a member of SuffixVariantModels.
std::string SuffixVariantBase(const char* model);
