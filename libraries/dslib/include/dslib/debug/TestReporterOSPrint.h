// A unit-test reporter that would print through the debug output. The engine links the unit-test
// framework but registers no test, so nothing constructs it and every report does nothing.
#pragma once
#include <UnitTest++/TestReporter.h>

namespace UnitTest {

class TestReporterOSPrint : public TestReporter {
public:
    ~TestReporterOSPrint() override;
    void ReportTestStart(TestDetails const& test) override;
    void ReportFailure(TestDetails const& test, char const* failure) override;
    void ReportTestFinish(TestDetails const& test, float secondsElapsed) override;
    void ReportSummary(int totalTestCount, int failedTestCount, int failureCount, float secondsElapsed) override;
    // The framework version we build against has no such hook in its base; kept as our own.
    virtual void ReportCurrentTestFailure();
};

}  // namespace UnitTest
