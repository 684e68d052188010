// The platform's usage log and milestone store. Each record is appended as one JSON line to
// <trace folder>usage.jsonl ({"record":"TitleStart","productId":0,...}); the log accumulates across
// runs, and without a trace folder nothing is written. Milestones persist in
// <data path><player id>/milestones.json ({"milestones":["M_QTRB30001"]}).
#pragma once
#include "standin/Export.h"

#include <glibmm/ustring.h>
#include <cstdint>
#include <string>
#include <vector>

namespace LogData {
namespace Velkarine {

// A usage-log record. toJson gives the one-line JSON form the log file stores.
class STANDIN_API CLogRecord {
public:
    virtual ~CLogRecord();
    virtual std::string toJson() const = 0;
};

class STANDIN_API CTitleStart : public CLogRecord {
public:
    CTitleStart(uint32_t productId, const Glib::ustring& partNumber, const Glib::ustring& packageVersion,
                uint8_t logDataVersion);
    std::string toJson() const override;
    uint32_t productId;
    Glib::ustring partNumber;
    Glib::ustring packageVersion;
    uint8_t logDataVersion;
};

class STANDIN_API CTitleExit : public CLogRecord {
public:
    explicit CTitleExit(int exitType);
    std::string toJson() const override;
    int exitType;
};

class STANDIN_API CActivityStart : public CLogRecord {
public:
    CActivityStart(uint32_t activityCode, const Glib::ustring& name, const Glib::ustring& level);
    std::string toJson() const override;
    uint32_t activityCode;
    Glib::ustring name;
    Glib::ustring level;
};

class STANDIN_API CActivityExit : public CLogRecord {
public:
    CActivityExit(uint32_t reason, uint8_t result);
    std::string toJson() const override;
    uint32_t reason;
    uint8_t result;
};

// Answers and hints: a question id and two texts.
class STANDIN_API CAnswerRecord : public CLogRecord {
public:
    CAnswerRecord(const char* kind, uint32_t questionId, const Glib::ustring& text1, const Glib::ustring& text2);
    std::string toJson() const override;
    std::string kind;
    uint32_t questionId;
    Glib::ustring text1;
    Glib::ustring text2;
};

class STANDIN_API CCorrectAnswer : public CAnswerRecord {
public:
    CCorrectAnswer(uint32_t questionId, const Glib::ustring& answer, const Glib::ustring& expected);
};

class STANDIN_API CWrongAnswer : public CAnswerRecord {
public:
    CWrongAnswer(uint32_t questionId, const Glib::ustring& answer, const Glib::ustring& expected);
};

class STANDIN_API CHintRequest : public CAnswerRecord {
public:
    CHintRequest(uint32_t questionId, const Glib::ustring& text);
};

class STANDIN_API CLevelChange : public CLogRecord {
public:
    CLevelChange(const char* kind, const Glib::ustring& level);
    std::string toJson() const override;
    std::string kind;
    Glib::ustring level;
};

class STANDIN_API CLevelUp : public CLevelChange {
public:
    explicit CLevelUp(const Glib::ustring& level);
};

class STANDIN_API CLevelDown : public CLevelChange {
public:
    explicit CLevelDown(const Glib::ustring& level);
};

class STANDIN_API CAchievementEarned : public CLogRecord {
public:
    explicit CAchievementEarned(uint16_t achievementId);
    std::string toJson() const override;
    uint16_t achievementId;
};

}  // namespace Velkarine
}  // namespace LogData

class STANDIN_API CLogFile {
public:
    static CLogFile* Instance();
    // Appends one record as a JSON line and flushes it; false when the log cannot be written (true
    // when there is no trace folder).
    bool Append(const LogData::Velkarine::CLogRecord& record);

private:
    CLogFile() = default;
};

// The player's milestones: skill codes reached once.
class STANDIN_API CMilestones {
public:
    static CMilestones* Instance();
    // The codes of the list that are already stored.
    std::vector<Glib::ustring> GetMatch(const std::vector<Glib::ustring>& codes) const;
    // Stores the code; true when it is stored afterwards (also when it already was), false for an
    // empty code or when the store cannot be written.
    bool Add(const Glib::ustring& code);

private:
    CMilestones() = default;
};
