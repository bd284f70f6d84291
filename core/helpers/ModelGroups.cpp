#include "ModelGroups.h"

#include <cstring>

namespace {

#define MODEL_GROUP(name, rule, ...) const char* const k##name[] = {__VA_ARGS__};
#include "ModelGroups.def"
#undef MODEL_GROUP

const ModelGroupInfo kGroups[] = {
#define MODEL_GROUP(name, rule, ...) \
    {#name, ModelGroupRule::rule, k##name, sizeof(k##name) / sizeof(k##name[0])},
#include "ModelGroups.def"
#undef MODEL_GROUP
};

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool SameChars(const char* a, const char* b, size_t n, ModelGroupRule rule) {
    for (size_t i = 0; i < n; ++i) {
        if (rule == ModelGroupRule::Exact ? a[i] != b[i] : Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

bool MemberMatches(const char* member, const char* text, ModelGroupRule rule) {
    const size_t memberLen = std::strlen(member);
    const size_t textLen = std::strlen(text);
    if (memberLen > 0 && member[memberLen - 1] == '*') {
        const size_t prefixLen = memberLen - 1;
        return textLen >= prefixLen && SameChars(member, text, prefixLen, rule);
    }
    return memberLen == textLen && SameChars(member, text, memberLen, rule);
}

}  // namespace

const ModelGroupInfo& GetModelGroup(ModelGroup group) {
    return kGroups[static_cast<size_t>(group)];
}

bool IsModelInGroup(ModelGroup group, const char* text) {
    const ModelGroupInfo& info = GetModelGroup(group);
    if (!text) text = "";
    for (size_t i = 0; i < info.count; ++i) {
        if (MemberMatches(info.members[i], text, info.rule)) return true;
    }
    return false;
}

bool IsModelInGroup(ModelGroup group, const wxString& text) {
    return IsModelInGroup(group, static_cast<const char*>(text.utf8_str()));
}

const char* FirstModelInGroup(ModelGroup group) { return GetModelGroup(group).members[0]; }

std::string SuffixVariantBase(const char* model) {
    if (!model || !IsModelInGroup(ModelGroup::SuffixVariantModels, model)) return std::string();
    return std::string(model, 6);
}
