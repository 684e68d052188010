/*
 * Tests for JsonValue, driven through hand-built trees whose member keys are the integer hashes
 * from json_test::key. The tests cover lookups, the shared emptyVal returned by failed lookups,
 * member order, conversions, convertibility, copying, equality and clearing. Several tests write
 * to or through emptyVal, so each one relies on emptyVal staying missingValue after every such
 * write; a leaked write would change the results of the other tests.
 */
#include "dslib/json/JsonValue.h"
#include "JsonTestSupport.h"

#include <gtest/gtest.h>

#include "dslib/core/Utils.h"

using dslib::Json::JsonValue;
namespace J = dslib::Json;

namespace {

using json_test::key;

// {"nb": 1, "na": [{"xx": 1}, 5, {"yy": 2, "zz": 3}], "ns": "text"} built by hand (one-letter names
// would all share one key: the first character does not enter the hash).
JsonValue sample() {
    // Each addMember and addArrayElement returns a reference into the tree; assigning a typed
    // JsonValue to it turns the fresh slot into an array or object before anything is added below
    // it.
    JsonValue root(J::objectValue);
    root.addMember(key("nb")) = JsonValue(1);
    JsonValue& list = root.addMember(key("na"));
    list = JsonValue(J::arrayValue);
    // Elements are added at indices 0, 1, 2 in order, so root["na"][1u] reads back as 5 in the
    // tests.
    JsonValue& first = list.addArrayElement(0);
    first = JsonValue(J::objectValue);
    first.addMember(key("xx")) = JsonValue(1);
    list.addArrayElement(1) = JsonValue(5);
    JsonValue& third = list.addArrayElement(2);
    third = JsonValue(J::objectValue);
    third.addMember(key("yy")) = JsonValue(2);
    third.addMember(key("zz")) = JsonValue(3);
    root.addMember(key("ns")) = JsonValue("text");
    return root;
}

} // namespace

// A failed lookup returns a reference to the static emptyVal, and any lookup on emptyVal returns
// emptyVal again. That is why a chain such as root["nope"]["deeper"][3u] needs no checks between
// steps.
TEST(JsonValue, FailedLookupsYieldEmptyValAndChain) {
    JsonValue root = sample();
    EXPECT_EQ(&root["missing"], &JsonValue::emptyVal);
    EXPECT_EQ(&root["nb"]["x"], &JsonValue::emptyVal);      // key on an int
    EXPECT_EQ(&root["ns"]["x"], &JsonValue::emptyVal);      // key on a string
    EXPECT_EQ(&root["nope"]["deeper"][3u], &JsonValue::emptyVal);
    EXPECT_EQ(root["nope"].type(), J::missingValue);
    EXPECT_EQ(&root["na"][7u], &JsonValue::emptyVal);
    EXPECT_EQ(root["na"][1u].asInt(), 5);
}

// On an array, findObject walks the elements and returns the member from the first object that
// holds the key. For "zz", element 0 lacks it, element 1 is the number 5, and element 2 yields 3.
// On an object it looks up the key directly; on a number it gives emptyVal.
TEST(JsonValue, FindObjectSearchesTheFirstElementHoldingTheKey) {
    JsonValue root = sample();
    JsonValue const& list = root["na"];
    EXPECT_EQ(list.findObject("zz").asInt(), 3); // skips an object without it and a number
    EXPECT_EQ(list.findObject("xx").asInt(), 1);
    EXPECT_EQ(&list.findObject("qq"), &JsonValue::emptyVal);
    EXPECT_EQ(root.findObject("nb").asInt(), 1);
    EXPECT_EQ(&root["nb"].findObject("nb"), &JsonValue::emptyVal);
}

TEST(JsonValue, MembersIterateInAscendingSignedHashOrder) {
    JsonValue object(J::objectValue);
    const char* names[] = {"position", "origin", "opacity", "priority", "visible", "touchable", "children", "type"};
    for (const char* n : names) {
        object.addMember(key(n)) = JsonValue(n);
    }
    // The leading 42 checks that getMemberNames appends: 1 sentinel plus 8 names gives size 9.
    std::vector<int> keys{42};
    object.getMemberNames(keys);
    ASSERT_EQ(keys.size(), 9u);
    EXPECT_EQ(keys[0], 42); // appended, not cleared
    // Starting at 2 compares only the appended keys, leaving the sentinel out of the order check.
    for (size_t i = 2; i < keys.size(); ++i) {
        EXPECT_LT(keys[i - 1], keys[i]);
    }
    // Hashes above 0x7FFFFFFF come first, as negative keys.
    bool sawNegative = false;
    for (size_t i = 1; i < keys.size(); ++i) {
        sawNegative = sawNegative || keys[i] < 0;
    }
    EXPECT_TRUE(sawNegative);
    // The smallest appended key is negative, so at least one of the eight names hashes above
    // 0x7FFFFFFF.
    EXPECT_LT(keys[1], 0);
}

// Each case checks empty, asInt, asBool, asString and size together. empty() is true only for an
// empty string, array or object and for makeHash(-1), not for null, missing or zero values.
// asString gives "" for numbers. size() of the string "false" is its length, 5.
TEST(JsonValue, EmptinessAndConversions) {
    struct Case {
        JsonValue value;
        bool empty;
        int asInt;
        bool asBool;
        std::string asString;
        unsigned size;
    };
    JsonValue filledArray(J::arrayValue);
    filledArray.addArrayElement(0);
    JsonValue filledObject(J::objectValue);
    filledObject.addMember(1);
    const std::vector<Case> cases = {
        {JsonValue(J::stringValue), true, 0, false, "", 0},
        {JsonValue(J::arrayValue), true, 0, false, "", 0},
        {JsonValue(J::objectValue), true, 0, false, "", 0},
        {JsonValue(J::nullValue), false, 0, false, "", 0},
        {JsonValue::emptyVal, false, 0, false, "", 0},
        {JsonValue(0), false, 0, false, "", 0},
        {JsonValue(false), false, 0, false, "false", 0},
        {JsonValue(true), false, 1, true, "true", 0},
        {JsonValue("false"), false, 0, true, "false", 5},
        {JsonValue(5), false, 5, true, "", 0},
        {JsonValue(3000000000u), false, static_cast<int>(3000000000u), true, "", 0},
        {JsonValue::makeReal(0), false, 0, false, "", 0},
        {filledArray, false, 0, true, "", 1},
        {filledObject, false, 0, true, "", 1},
        {JsonValue::makeHash(-1), true, 0, false, "", 0},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        Case const& tc = cases[i];
        EXPECT_EQ(tc.value.empty(), tc.empty);
        EXPECT_EQ(tc.value.asInt(), tc.asInt);
        EXPECT_EQ(tc.value.asBool(), tc.asBool);
        EXPECT_EQ(tc.value.asString(), tc.asString);
        EXPECT_EQ(tc.value.size(), tc.size);
    }
    // asStringHash of a string equals the key hash of the same text; a non-string gives -1.
    EXPECT_EQ(JsonValue("Button").asStringHash(), key("Button"));
    EXPECT_EQ(JsonValue(5).asStringHash(), -1);
    EXPECT_EQ(JsonValue(-1).asDouble(), -1);
    EXPECT_EQ(JsonValue(4294967295u).asDouble(), 4294967295LL);
    EXPECT_EQ(JsonValue(true).asDouble(), 4096);
}

// Assignment to emptyVal is ignored, addMember and operator[] on it return emptyVal itself, and
// moving from it leaves it missingValue.
TEST(JsonValue, EmptyValIsNeverWritten) {
    JsonValue::emptyVal = JsonValue(5);
    EXPECT_EQ(JsonValue::emptyVal.type(), J::missingValue);
    JsonValue::emptyVal = JsonValue(J::objectValue);
    EXPECT_EQ(JsonValue::emptyVal.type(), J::missingValue);
    EXPECT_EQ(&JsonValue::emptyVal.addMember(1), &JsonValue::emptyVal);
    EXPECT_EQ(&JsonValue::emptyVal[0u], &JsonValue::emptyVal);
    EXPECT_EQ(JsonValue::emptyVal.type(), J::missingValue);
    JsonValue moved(std::move(JsonValue::emptyVal));
    EXPECT_EQ(JsonValue::emptyVal.type(), J::missingValue);

    JsonValue target(7);
    target = JsonValue::emptyVal; // the destination becomes a copy of it
    EXPECT_EQ(target.type(), J::missingValue);
}

// A second addMember with a key already present returns emptyVal, so the write of 2 is dropped and
// the first value 1 stays.
TEST(JsonValue, AddMemberKeepsTheFirstAndArraysNeverGrowByIndex) {
    JsonValue object(J::objectValue);
    object.addMember(9) = JsonValue(1);
    JsonValue& again = object.addMember(9);
    EXPECT_EQ(&again, &JsonValue::emptyVal);
    again = JsonValue(2);
    EXPECT_EQ(object.getByHash(9).asInt(), 1);

    // operator[] on a nullValue turns it into an array but adds no element, so the index still
    // misses.
    JsonValue value(J::nullValue);
    EXPECT_EQ(&value[0u], &JsonValue::emptyVal);
    EXPECT_EQ(value.type(), J::arrayValue);
    EXPECT_EQ(value.size(), 0u);

    // removeMember returns the removed value; on a missing key it returns a nullValue.
    EXPECT_EQ(object.removeMember(9).asInt(), 1);
    EXPECT_EQ(object.removeMember(9).type(), J::nullValue);
    EXPECT_TRUE(object.empty());
}

TEST(JsonValue, DeepCopyEqualityAndClear) {
    JsonValue root = sample();
    // The copy is deep: the member added to it leaves root at its 3 members, and the two no longer
    // compare equal.
    JsonValue copy = root;
    EXPECT_TRUE(copy == root);
    copy.addMember(key("new")) = JsonValue(1);
    EXPECT_FALSE(copy == root);
    EXPECT_EQ(root.size(), 3u);
    EXPECT_TRUE(root["na"].containsObject(JsonValue(5)));
    EXPECT_FALSE(root["na"].containsObject(JsonValue(6)));
    EXPECT_FALSE(JsonValue(1) == JsonValue(1u)); // types differ
    EXPECT_TRUE(JsonValue::emptyVal == JsonValue(J::missingValue));

    std::vector<JsonValue> objects;
    // getAllOfType appends matching elements: the two objects in "na", skipping the number 5.
    root["na"].getAllOfType(J::objectValue, objects);
    EXPECT_EQ(objects.size(), 2u);
    // get returns the found value, or the given default when the key or index is absent.
    EXPECT_EQ(root.get("nb", JsonValue(9)).asInt(), 1);
    EXPECT_EQ(root.get("zz", JsonValue(9)).asInt(), 9);
    EXPECT_EQ(root["na"].get(1u, JsonValue(9)).asInt(), 5);

    JsonValue number(5);
    // clear zeroes a number, empties an object while keeping objectValue, and resets a hash so
    // asStringHash gives -1.
    number.clear();
    EXPECT_EQ(number.asInt(), 0);
    root.clear();
    EXPECT_EQ(root.type(), J::objectValue);
    EXPECT_TRUE(root.empty());
    JsonValue hash = JsonValue::makeHash(77);
    hash.clear();
    EXPECT_EQ(hash.asStringHash(), -1);
}

// For each case, all ten types 0..9 are tried, and isConvertibleTo must be true exactly for the
// listed ones. A real must be within a type's range to convert: makeReal(-1) converts to int but
// not uint, makeReal(3000000000) to uint but not int, and makeReal(5000000000) to neither.
TEST(JsonValue, ConvertibilityTable) {
    using T = J::JsonValueType;
    struct Case {
        JsonValue value;
        std::vector<T> convertible;
    };
    const std::vector<Case> cases = {
        {JsonValue(0), {J::nullValue, J::intValue, J::uintValue, J::realValue, J::stringValue, J::booleanValue}},
        {JsonValue(-1), {J::intValue, J::realValue, J::stringValue, J::booleanValue}},
        {JsonValue(3000000000u), {J::uintValue, J::realValue, J::stringValue, J::booleanValue}},
        {JsonValue(5u), {J::intValue, J::uintValue, J::realValue, J::stringValue, J::booleanValue}},
        {JsonValue::makeReal(0), {J::nullValue, J::intValue, J::uintValue, J::realValue, J::stringValue, J::booleanValue}},
        {JsonValue::makeReal(-1), {J::intValue, J::realValue, J::stringValue, J::booleanValue}},
        {JsonValue::makeReal(3000000000), {J::uintValue, J::realValue, J::stringValue, J::booleanValue}},
        {JsonValue::makeReal(5000000000), {J::realValue, J::stringValue, J::booleanValue}},
        {JsonValue("x"), {J::nullValue, J::stringValue}},
        {JsonValue(""), {J::nullValue, J::intValue, J::uintValue, J::realValue, J::stringValue, J::booleanValue,
                         J::arrayValue, J::objectValue, J::hashValue, J::missingValue}},
        {JsonValue(true), {J::intValue, J::uintValue, J::realValue, J::stringValue, J::booleanValue}},
        {JsonValue(false), {J::nullValue, J::intValue, J::uintValue, J::realValue, J::stringValue, J::booleanValue}},
        {JsonValue::makeHash(3), {J::hashValue, J::stringValue}},
        {JsonValue::emptyVal, {}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        for (int t = 0; t <= 9; ++t) {
            bool const expected = std::find(cases[i].convertible.begin(), cases[i].convertible.end(), static_cast<T>(t)) !=
                                  cases[i].convertible.end();
            EXPECT_EQ(cases[i].value.isConvertibleTo(static_cast<T>(t)), expected) << "target " << t;
        }
    }
    // A nullValue converts to every one of the ten types.
    JsonValue null(J::nullValue);
    for (int t = 0; t <= 9; ++t) {
        EXPECT_TRUE(null.isConvertibleTo(static_cast<T>(t)));
    }
}
