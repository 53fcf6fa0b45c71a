/*
 * Checks which observers the surface presenter tells about a mount, and in what order. Named
 * observers write into one log owned by the fixture, so the order between observers can be
 * compared as well as the calls. Each mount gives the presenter an empty view under a root tag,
 * and the log is read straight afterwards, without running a loop. The presenter does not keep
 * observers alive, so a test must hold them for as long as they should hear something.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/RCTSurfacePresenter.h"
#include "platform/uikit/UIView.h"

namespace {

// Writes what it hears, under its name, into a log shared by all observers.
class NamedObserver : public RCTSurfacePresenterObserver {
public:
    // The log is kept by reference and must outlive the observer.
    NamedObserver(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void willMountComponentsWithRootTag(long rootTag) override {
        log_.push_back(name_ + " will " + std::to_string(rootTag));
    }
    void didMountComponentsWithRootTag(long rootTag) override {
        log_.push_back(name_ + " did " + std::to_string(rootTag));
    }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

class SurfacePresenterTest : public testing::Test {
protected:
    std::shared_ptr<NamedObserver> observer(const std::string& name) {
        return std::make_shared<NamedObserver>(name, log);
    }
    void mount(long rootTag) { presenter->mountTree(rootTag, UIView::create(), nullptr); }

    std::shared_ptr<RCTSurfacePresenter> presenter = RCTSurfacePresenter::create();
    std::vector<std::string> log;
};

TEST_F(SurfacePresenterTest, AMountReachesItsSurfacesObserversAndThoseOfEverySurfaceInTheOrderAdded) {
    auto every = observer("every");
    auto ofA = observer("A");
    auto ofB = observer("B");
    auto late = observer("late");
    // One observer listens to surface 11, one to surface 21, and the two added without a tag to
    // every surface. They are added interleaved, so grouping them by kind when notifying would
    // show in the log.
    presenter->addObserver(ofA, 11);
    presenter->addObserver(every);
    presenter->addObserver(ofB, 21);
    presenter->addObserver(late);
    // Added twice, heard once.
    presenter->addObserver(ofA, 11);
    presenter->addObserver(every);

    mount(11);
    // All "will" lines come before the first "did" line: the presenter completes one round of
    // observers before it begins the next.
    EXPECT_EQ(log, (std::vector<std::string>{"A will 11", "every will 11", "late will 11", "A did 11",
                                             "every did 11", "late did 11"}));
    log.clear();
    mount(21);
    EXPECT_EQ(log, (std::vector<std::string>{"every will 21", "B will 21", "late will 21", "every did 21",
                                             "B did 21", "late did 21"}));
}

TEST_F(SurfacePresenterTest, RemovedAndReleasedObserversHearNothing) {
    auto removed = observer("removed");
    auto released = observer("released");
    auto kept = observer("kept");
    presenter->addObserver(removed, 11);
    // The same observer is now registered for one surface and for all of them, and the one removal
    // below has to end both.
    presenter->addObserver(removed);
    presenter->addObserver(released, 11);
    presenter->addObserver(kept, 11);
    presenter->removeObserver(removed.get());
    // Drops the only owner without unregistering, so the presenter is left with an entry whose
    // observer is gone.
    released.reset();

    mount(11);
    EXPECT_EQ(log, (std::vector<std::string>{"kept will 11", "kept did 11"}));
}

// Among many surfaces' observers, those that went away (released or removed) hear nothing
// and the others only their own surface: sweeping the dead entries loses no live one.
TEST_F(SurfacePresenterTest, ManySurfacesObserversComeAndGo) {
    std::vector<std::shared_ptr<NamedObserver>> observers;
    for (long tag = 1; tag <= 500; tag += 1) {
        observers.push_back(observer("S" + std::to_string(tag)));
        presenter->addObserver(observers.back(), tag);
    }
    // Half go away without removing themselves, a quarter remove themselves.
    for (size_t i = 0; i < observers.size(); ++i) {
        // Index i belongs to tag i + 1. Even indexes are released, which makes 250, and i % 4 == 1
        // is removed, which makes 125. The removed ones stay alive in the vector, so their silence
        // comes from the removal alone.
        if (i % 2 == 0)
            observers[i].reset();
        else if (i % 4 == 1)
            presenter->removeObserver(observers[i].get());
    }
    for (long tag = 1; tag <= 500; tag += 1) mount(tag);
    std::vector<std::string> expected;
    for (long tag = 1; tag <= 500; tag += 1) {
        size_t i = static_cast<size_t>(tag - 1);
        // What remains is i % 4 == 3, that is tags 4, 8 and so on up to 500: 125 observers with
        // two lines each. The first lines are "S4 will 4" and "S4 did 4".
        if (i % 2 == 0 || i % 4 == 1)
            continue;
        expected.push_back("S" + std::to_string(tag) + " will " + std::to_string(tag));
        expected.push_back("S" + std::to_string(tag) + " did " + std::to_string(tag));
    }
    EXPECT_EQ(log, expected);
}

}  // namespace
