// SPDX-License-Identifier: MIT
// The save cases through the window's Save: the same table the shared safe save and the
// converter pass, with the editor's own signal setup.
#include "tests/support/save_cases.h"

#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

#include <vector>

#include "editor_fixture.h"
#include "level/files/save_signals.h"
#include "level/formats/map_format.h"

namespace trellin {
namespace {

// For one save, in this process: acts as user nobody (effective ids, no supplementary
// groups) and limits the file size; everything is put back when it goes.
class SaveConditions {
public:
    explicit SaveConditions(const save_cases::SaveRequest& r) {
        groups_.resize(static_cast<std::size_t>(::getgroups(0, nullptr)));
        ok_ = ::getgroups(static_cast<int>(groups_.size()), groups_.data()) >= 0;
        ::getrlimit(RLIMIT_FSIZE, &limit_);
        if (r.sizeLimit != 0) {
            const rlimit lower{r.sizeLimit, limit_.rlim_max};
            ok_ = ok_ && ::setrlimit(RLIMIT_FSIZE, &lower) == 0;
        }
        if (r.asNobody) {
            asNobody_ = true;
            ok_ = ok_ && ::setgroups(0, nullptr) == 0 && ::setegid(save_cases::kNogroup) == 0 &&
                  ::seteuid(save_cases::kNobody) == 0;
        }
    }
    ~SaveConditions() {
        // The ids changed only for a save as nobody, which runs only as root.
        if (asNobody_) {
            EXPECT_EQ(::seteuid(0), 0);
            EXPECT_EQ(::setegid(0), 0);
            EXPECT_EQ(::setgroups(groups_.size(), groups_.data()), 0);
        }
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit_), 0);
    }
    bool ok() const { return ok_; }

private:
    std::vector<gid_t> groups_;
    rlimit limit_{};
    bool asNobody_ = false;
    bool ok_ = true;
};

TEST(EditorSave, SaveCasesThroughTheWindow) {
    // What the editor's main() sets up: a size limit must fail the write, not end the program.
    installSaveSignalHandling();
    FakePrompts prompts;
    MainWindow window(prompts);
    // The map file of an empty field, 1,323 bytes.
    save_cases::runAll({formatMap(MapGrid{}), [&](const save_cases::SaveRequest& r) {
                            prompts.errors.clear();
                            prompts.answers.push_back(QString::fromStdString(r.path));
                            {
                                const SaveConditions conditions(r);
                                if (!conditions.ok()) return std::string("could not set up");
                                window.saveMap();
                            }
                            if (prompts.errors.empty()) return std::string();
                            std::string text = prompts.errors.front().text.toStdString();
                            if (text.ends_with('.')) text.pop_back();  // the box's full stop
                            return text;
                        }});
}

}  // namespace
}  // namespace trellin
