/*
 * Gives the reporter's destructor and its five reporting hooks empty bodies, so tests run through
 * this reporter report nothing from these calls.
 */
#include "dslib/debug/TestReporterOSPrint.h"

namespace UnitTest {

TestReporterOSPrint::~TestReporterOSPrint() = default;
void TestReporterOSPrint::ReportTestStart(TestDetails const&) {}
void TestReporterOSPrint::ReportFailure(TestDetails const&, char const*) {}
void TestReporterOSPrint::ReportTestFinish(TestDetails const&, float) {}
void TestReporterOSPrint::ReportSummary(int, int, int, float) {}
void TestReporterOSPrint::ReportCurrentTestFailure() {}

}  // namespace UnitTest
