// Shared pieces of the scroll-bar tests: a host window on the headless display
// with bars on it, and a log of the events a bar raised, in order.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gridlib/services/SuperScrollBar.h"
#include "gridlib/services/tests/ServicesTestSupport.h"

namespace tavorin::testing {

// Every event of a bar as one line: its name and its arguments.
class BarLog {
public:
    void Watch(SuperScrollBar& bar);
    void Add(const std::string& line) { lines.push_back(line); }
    int Count(const std::string& line) const;
    int CountPrefix(const std::string& prefix) const;
    void Clear() { lines.clear(); }
    std::vector<std::string> lines;

private:
    std::vector<container::Connection> connections_;
};

std::string Num(double v);

// Sets the library theme for one test and puts the previous one back.
class ThemeScope {
public:
    explicit ThemeScope(std::u16string name, bool office2016 = false);
    ~ThemeScope();
    ThemeScope(const ThemeScope&) = delete;
    ThemeScope& operator=(const ThemeScope&) = delete;

private:
    std::u16string name_;
    bool office2016_;
};

class BarTest : public WindowTest {
protected:
    void SetUp() override;
    // A shown bar at (x, y) in the host, `length` long.
    std::shared_ptr<SuperScrollBar> MakeBar(bool vertical, int x, int y, int length);
    HWND host;
    BarLog log;
};

} // namespace tavorin::testing
