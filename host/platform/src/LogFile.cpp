/*
 * Serializes each usage-log record type into one JSON object and appends it as a line to the usage
 * log, and keeps the player's milestone codes in a one-array JSON file. Every record's toJson
 * writes numbers bare and strings through the shared quoting, and CLogFile::Append writes the
 * result. CMilestones reads the file afresh on each call and rewrites it whole when a new code is
 * added, so the file in the current player's folder is its only state.
 */
#include "LogFile.h"

#include "FileUtil.h"
#include "Json.h"
#include "TraceFile.h"
#include "standin/Settings.h"

#include <algorithm>

namespace LogData {
namespace Velkarine {

namespace {

using standin::json::quote;

// The string's raw bytes go through quote, so bytes that are not valid UTF-8 still give a valid
// JSON string.
std::string text(const Glib::ustring& value) { return quote(value.raw()); }

}  // namespace

CLogRecord::~CLogRecord() = default;

CTitleStart::CTitleStart(uint32_t productId, const Glib::ustring& partNumber, const Glib::ustring& packageVersion,
                         uint8_t logDataVersion)
    : productId(productId), partNumber(partNumber), packageVersion(packageVersion), logDataVersion(logDataVersion) {}

std::string CTitleStart::toJson() const {
    // std::to_string promotes the uint8_t logDataVersion to int, so it prints as a number such as
    // 3, not as a character.
    return "{\"record\":\"TitleStart\",\"productId\":" + std::to_string(productId) +
           ",\"partNumber\":" + text(partNumber) + ",\"packageVersion\":" + text(packageVersion) +
           ",\"logDataVersion\":" + std::to_string(logDataVersion) + "}";
}

CTitleExit::CTitleExit(int exitType) : exitType(exitType) {}

std::string CTitleExit::toJson() const {
    return "{\"record\":\"TitleExit\",\"exitType\":" + std::to_string(exitType) + "}";
}

CActivityStart::CActivityStart(uint32_t activityCode, const Glib::ustring& name, const Glib::ustring& level)
    : activityCode(activityCode), name(name), level(level) {}

std::string CActivityStart::toJson() const {
    return "{\"record\":\"ActivityStart\",\"activityCode\":" + std::to_string(activityCode) +
           ",\"name\":" + text(name) + ",\"level\":" + text(level) + "}";
}

CActivityExit::CActivityExit(uint32_t reason, uint8_t result) : reason(reason), result(result) {}

std::string CActivityExit::toJson() const {
    return "{\"record\":\"ActivityExit\",\"reason\":" + std::to_string(reason) +
           ",\"result\":" + std::to_string(result) + "}";
}

CAnswerRecord::CAnswerRecord(const char* kind, uint32_t questionId, const Glib::ustring& text1,
                             const Glib::ustring& text2)
    : kind(kind != nullptr ? kind : ""), questionId(questionId), text1(text1), text2(text2) {}

std::string CAnswerRecord::toJson() const {
    std::string json = "{\"record\":" + quote(kind) + ",\"questionId\":" + std::to_string(questionId);
    // The kind picks the fields: a HintRequest for question 5 with text "x" writes
    // {"record":"HintRequest","questionId":5,"text":"x"}, while the other kinds write answer and
    // expected.
    if (kind == "HintRequest") {
        json += ",\"text\":" + text(text1);
    } else {
        json += ",\"answer\":" + text(text1) + ",\"expected\":" + text(text2);
    }
    return json + "}";
}

CCorrectAnswer::CCorrectAnswer(uint32_t questionId, const Glib::ustring& answer, const Glib::ustring& expected)
    : CAnswerRecord("CorrectAnswer", questionId, answer, expected) {}

CWrongAnswer::CWrongAnswer(uint32_t questionId, const Glib::ustring& answer, const Glib::ustring& expected)
    : CAnswerRecord("WrongAnswer", questionId, answer, expected) {}

CHintRequest::CHintRequest(uint32_t questionId, const Glib::ustring& text)
    : CAnswerRecord("HintRequest", questionId, text, Glib::ustring()) {}

CLevelChange::CLevelChange(const char* kind, const Glib::ustring& level) : kind(kind != nullptr ? kind : ""), level(level) {}

std::string CLevelChange::toJson() const {
    return "{\"record\":" + quote(kind) + ",\"level\":" + text(level) + "}";
}

CLevelUp::CLevelUp(const Glib::ustring& level) : CLevelChange("LevelUp", level) {}
CLevelDown::CLevelDown(const Glib::ustring& level) : CLevelChange("LevelDown", level) {}

CAchievementEarned::CAchievementEarned(uint16_t achievementId) : achievementId(achievementId) {}

std::string CAchievementEarned::toJson() const {
    return "{\"record\":\"AchievementEarned\",\"achievementId\":" + std::to_string(achievementId) + "}";
}

}  // namespace Velkarine
}  // namespace LogData

namespace {

using standin::Settings;

// The usage log accumulates across runs, as the device's does.
standin::TraceFile s_usageLog("usage.jsonl", false);

// The most bytes of the milestones file the reader will take.
constexpr size_t kMaxMilestoneBytes = 1024 * 1024;

std::string milestonesPath() {
    const Settings& settings = Settings::current();
    // Built from the settings on each call, so changing playerId points later reads and writes at
    // another player's file.
    return settings.playerFolder(settings.playerId) + Settings::kMilestonesFile;
}

std::vector<std::string> readMilestones() {
    return standin::json::readStringsFile(milestonesPath(), kMaxMilestoneBytes, "milestones");
}

}  // namespace

CLogFile* CLogFile::Instance() {
    static CLogFile log;
    return &log;
}

bool CLogFile::Append(const LogData::Velkarine::CLogRecord& record) { return s_usageLog.writeLine(record.toJson()); }

CMilestones* CMilestones::Instance() {
    static CMilestones milestones;
    return &milestones;
}

std::vector<Glib::ustring> CMilestones::GetMatch(const std::vector<Glib::ustring>& codes) const {
    // Read on each call, so a code added since is seen; results keep the order of codes, and a
    // code given twice is returned twice.
    const std::vector<std::string> stored = readMilestones();
    std::vector<Glib::ustring> found;
    for (const Glib::ustring& code : codes) {
        if (std::find(stored.begin(), stored.end(), code.raw()) != stored.end()) {
            found.push_back(code);
        }
    }
    return found;
}

bool CMilestones::Add(const Glib::ustring& code) {
    if (code.empty()) {
        return false;
    }
    std::vector<std::string> stored = readMilestones();
    if (std::find(stored.begin(), stored.end(), code.raw()) != stored.end()) {
        // A code already stored counts as added and nothing is written.
        return true;
    }
    stored.push_back(code.raw());
    const Settings& settings = Settings::current();
    // The folder is made first and, if that fails, the file is not written; the whole list is then
    // written in one atomic replacement.
    return standin::makeFolders(settings.playerFolder(settings.playerId)) &&
           standin::writeFileAtomically(milestonesPath(), standin::json::writeStrings("milestones", stored));
}
