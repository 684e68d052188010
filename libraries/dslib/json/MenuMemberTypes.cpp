/*
 * Checks menu JSON against a fixed table of member names and the value shapes their readers
 * expect. ruleOf hashes each table name once with the menu_keys key function, sorts the pairs and
 * binary-searches a member's key. mismatch then tests the value against the rule's shape and says
 * what the value is instead. firstMistypedMember walks an object's members in order, descends into
 * the inheritable member, and turns the first mismatch into a sentence. widgetEntryFault does the
 * same for a widget type's entry, which must be an object or a list of objects.
 */
#include "MenuMemberTypes.h"

#include <algorithm>
#include <vector>

#include "MenuKeys.h"

namespace dslib {
namespace Json {

namespace {

// How a reader wants its value: one text, number or flag, or a list whose leading elements are all
// numbers or all texts.
enum class Shape { Text, Number, Flag, Numbers, Texts };

struct Rule {
    char const* name;
    Shape shape;
    unsigned elements;  // the list shapes: how many the reader takes
    // The expected form as the report words it, spliced in after "should be".
    char const* should;
};

// Every member a menu reader takes as a typed value, with the shape it takes it in. Names are
// unique to one shape across the widget kinds. A new typed member of a widget gets its row here.
Rule const kRules[] = {
    {"name", Shape::Text, 0, "a text"},
    {"inheritFrom", Shape::Text, 0, "a path"},
    {"platform", Shape::Text, 0, "a platform's name"},
    {"origin", Shape::Text, 0, "a corner's name"},
    {"resource", Shape::Text, 0, "a resource name"},
    {"font", Shape::Text, 0, "a font's name"},
    {"text", Shape::Text, 0, "a string id"},
    {"stringTable", Shape::Text, 0, "a string table's name"},
    {"id", Shape::Number, 0, "a number"},
    {"radioGroupId", Shape::Number, 0, "a number"},
    {"opacity", Shape::Number, 0, "a number"},
    {"priority", Shape::Number, 0, "a number"},
    {"vfx", Shape::Number, 0, "a number"},
    {"kerning", Shape::Number, 0, "a number"},
    {"spacing", Shape::Number, 0, "a number"},
    {"record", Shape::Flag, 0, "true or false"},
    {"positionRelative", Shape::Flag, 0, "true or false"},
    {"visible", Shape::Flag, 0, "true or false"},
    {"touchable", Shape::Flag, 0, "true or false"},
    {"loadParams", Shape::Flag, 0, "true or false"},
    {"playAnim", Shape::Flag, 0, "true or false"},
    {"enabled", Shape::Flag, 0, "true or false"},
    {"clip", Shape::Flag, 0, "true or false"},
    {"autoFit", Shape::Flag, 0, "true or false"},
    {"hasInnerBorder", Shape::Flag, 0, "true or false"},
    {"wrapOverflow", Shape::Flag, 0, "true or false"},
    {"clipOverflow", Shape::Flag, 0, "true or false"},
    {"autoSize", Shape::Flag, 0, "true or false"},
    {"isChecked", Shape::Flag, 0, "true or false"},
    {"isUncheckable", Shape::Flag, 0, "true or false"},
    {"isBorderPanel", Shape::Flag, 0, "true or false"},
    {"topScreen", Shape::Flag, 0, "true or false"},
    {"isBgManagedByCamera", Shape::Flag, 0, "true or false"},
    {"position", Shape::Numbers, 2, "[x, y]"},
    {"size", Shape::Numbers, 2, "[width, height]"},
    {"minScreenSize", Shape::Numbers, 2, "[width, height]"},
    {"scale", Shape::Numbers, 3, "[x, y, z]"},
    {"color", Shape::Numbers, 3, "[r, g, b]"},
    {"boundingBox", Shape::Numbers, 4, "[left, top, right, bottom]"},
    {"textAlignment", Shape::Texts, 2, "[horizontal, vertical] alignment names"},
};

// A table row keyed by its name's hash; ordering by key alone lets std::sort and std::lower_bound
// use the vector as a sorted index.
struct KeyedRule {
    int key;
    Rule const* rule;
    bool operator<(KeyedRule const& other) const { return key < other.key; }
};

// Returns null when lower_bound lands at the end or on a larger key, that is, for a member that
// has no row.
Rule const* ruleOf(int key) {
    // The lambda runs on the first call only; later calls reuse the sorted vector.
    static std::vector<KeyedRule> const rules = [] {
        std::vector<KeyedRule> keyed;
        for (Rule const& rule : kRules) {
            // Keeps the row's address, which stays valid because kRules is a static array.
            keyed.push_back({menu_keys::key(rule.name), &rule});
        }
        std::sort(keyed.begin(), keyed.end());
        return keyed;
    }();
    // The probe's rule is null because only its key takes part in the comparison.
    auto const found = std::lower_bound(rules.begin(), rules.end(), KeyedRule{key, nullptr});
    return found != rules.end() && found->key == key ? found->rule : nullptr;
}

// All three JSON numeric kinds count, so 1, 1u and 1.5 each fit a Number rule.
bool isNumber(JsonValue const& value) {
    return value.type() == intValue || value.type() == uintValue || value.type() == realValue;
}

// Why the value does not have the rule's shape, told as what it is instead (a list by its length or
// its first element of the wrong type); empty when it has.
std::string mismatch(JsonValue const& value, Rule const& rule) {
    bool fits = false;
    switch (rule.shape) {
    case Shape::Text:
        fits = value.type() == stringValue;
        break;
    case Shape::Number:
        fits = isNumber(value);
        break;
    case Shape::Flag:
        // A number reads as a flag as plainly as true or false does.
        fits = value.type() == booleanValue || isNumber(value);
        break;
    case Shape::Numbers:
    case Shape::Texts:
        // A non-list leaves fits false, so the report names its type: "position": "0,0" gives "a
        // text".
        if (value.type() != arrayValue) {
            break;
        }
        // A list that is too short is reported by its length: [1] for position gives "a list of
        // 1". Elements past rule.elements are accepted and never checked.
        if (value.size() < rule.elements) {
            return "a list of " + std::to_string(value.size());
        }
        // The first wrong element is reported: [1, "a"] for size gives "a list holding a text".
        for (unsigned i = 0; i < rule.elements; ++i) {
            if (rule.shape == Shape::Numbers ? !isNumber(value[i]) : value[i].type() != stringValue) {
                return std::string("a list holding ") + typeName(value[i]);
            }
        }
        fits = true;
        break;
    }
    return fits ? std::string() : typeName(value);
}

}  // namespace

// Int, uint and real share one word; any type not listed falls to "null".
char const* typeName(JsonValue const& value) {
    switch (value.type()) {
    case intValue:
    case uintValue:
    case realValue:
        return "a number";
    case stringValue:
        return "a text";
    case booleanValue:
        return "true or false";
    case arrayValue:
        return "a list";
    case objectValue:
        return "an object";
    default:
        return "null";
    }
}

// An object passes at once. A list passes only if every element is an object, so an empty list
// also passes, and the first element that is not an object is reported.
std::string widgetEntryFault(std::string const& typeKey, JsonValue const& entry) {
    std::string what;
    if (entry.type() == arrayValue) {
        for (JsonValue const& element : entry.elements()) {
            if (element.type() != objectValue) {
                what = std::string("a list holding ") + typeName(element);
                break;
            }
        }
    } else if (entry.type() != objectValue) {
        what = typeName(entry);
    }
    return what.empty() ? what : "\"" + typeKey + "\" should be an object or a list of objects, not " + what;
}

std::string firstMistypedMember(JsonValue const& object) {
    for (auto const& member : object.members()) {
        // Inheritable is checked by recursing into its value rather than against a rule; a fault
        // inside it is returned, and a clean value lets the walk go on.
        if (member.first == menu_keys::INHERITABLE) {
            std::string const inner = firstMistypedMember(member.second);
            if (!inner.empty()) {
                return inner;
            }
            continue;
        }
        Rule const* const rule = ruleOf(member.first);
        // A member without a rule yields an empty string and passes.
        std::string const what = rule != nullptr ? mismatch(member.second, *rule) : std::string();
        if (!what.empty()) {
            // rule is not null here, because what can only be non-empty when a rule was found.
            return std::string("\"") + rule->name + "\" should be " + rule->should + ", not " + what;
        }
    }
    return std::string();
}

}  // namespace Json
}  // namespace dslib
