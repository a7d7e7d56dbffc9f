// NodePositions against a plain vector of block pointers: entries going in
// and out anywhere, runs moved, blocks set and cleared, with chunks short
// enough that every change splits or joins some of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "gridlib/nodes/NodePositions.h"
#include "gridlib/nodes/NodeTable.h"

namespace tavorin::testing {
namespace {

::testing::AssertionResult SameOrder(const NodePositions& p, const std::vector<NodeRow*>& model,
                                     const std::vector<std::unique_ptr<NodeRow>>& blocks) {
    // Sizes are compared first, so the At calls below never ask for an entry past the end of p.
    if (p.Size() != static_cast<int32_t>(model.size()))
        return ::testing::AssertionFailure() << "size " << p.Size() << ", want " << model.size();
    // A block that stands nowhere keeps -1 here, and that is what PositionOf has to answer for it.
    std::vector<int32_t> want(blocks.size(), -1);
    for (std::size_t i = 0; i < model.size(); ++i) {
        if (p.At(static_cast<int32_t>(i)) != model[i])
            return ::testing::AssertionFailure() << "entry " << i << " holds another block";
        // The blocks are never null, so an empty entry matches none of them. A block stands at
        // most once in the model, which gives it a single wanted index.
        for (std::size_t b = 0; b < blocks.size(); ++b)
            if (blocks[b].get() == model[i])
                want[b] = static_cast<int32_t>(i);
    }
    // The same order is checked the other way round, from block to index. Asking every block also
    // catches one that was erased or cleared but still reports its old place.
    for (std::size_t b = 0; b < blocks.size(); ++b)
        if (p.PositionOf(*blocks[b]) != want[b])
            return ::testing::AssertionFailure()
                   << "block " << b << " at " << p.PositionOf(*blocks[b]) << ", want " << want[b];
    return ::testing::AssertionSuccess();
}

TEST(NodePositions, RandomChangesMatchAPlainVector) {
    NodePositions p(4);
    std::vector<NodeRow*> model;
    // The blocks are owned here while p and the model hold plain pointers. A block that has left
    // can therefore still be asked for its position and be set again later.
    std::vector<std::unique_ptr<NodeRow>> blocks;
    for (int b = 0; b < 60; ++b)
        blocks.push_back(std::make_unique<NodeRow>());
    std::mt19937 rng(7303);
    auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    // Searches the model and not p, so the choice of changes does not rest on the code under test.
    auto standing = [&](NodeRow* row) { return std::find(model.begin(), model.end(), row) != model.end(); };
    for (int step = 0; step < 4000; ++step) {
        const int32_t n = static_cast<int32_t>(model.size());
        const int op = pick(0, 9);
        std::string what;
        // Version and order are taken before the change, for the comparison at the end of the
        // step.
        const uint64_t version = p.Version();
        const std::vector<NodeRow*> before = model;
        // With fewer than two entries the step always inserts. On an empty sequence the other
        // branches would call pick(0, -1), which is no valid range.
        if (op <= 3 || n < 2) {
            // Mostly short runs; now and then more than several chunks.
            const int32_t i = pick(0, n), count = pick(0, 5) == 0 ? pick(5, 30) : pick(1, 3);
            what = "Insert(" + std::to_string(i) + "," + std::to_string(count) + ")";
            p.Insert(i, count);
            // New entries are empty; blocks come in only through Set.
            model.insert(model.begin() + i, static_cast<std::size_t>(count), nullptr);
        } else if (op <= 5) {
            // The count is cut to the entries left from i on: with n = 10 and i = 8 at most 2 are
            // erased, even when the long limit of 25 is drawn.
            const int32_t i = pick(0, n - 1), count = pick(1, std::min(n - i, pick(0, 3) == 0 ? 25 : 3));
            what = "Erase(" + std::to_string(i) + "," + std::to_string(count) + ")";
            std::vector<NodeRow*> left;
            p.Erase(i, count, left);
            std::vector<NodeRow*> wantLeft;
            // Erase has to hand back the blocks that stood in the run, in their order and without
            // the empty entries.
            for (int32_t k = i; k < i + count; ++k)
                if (model[static_cast<std::size_t>(k)])
                    wantLeft.push_back(model[static_cast<std::size_t>(k)]);
            ASSERT_EQ(left, wantLeft) << "step " << step << ": " << what;
            model.erase(model.begin() + i, model.begin() + i + count);
        } else if (op <= 7) {
            // A block not standing anywhere goes to an entry, or an entry is cleared.
            const int32_t i = pick(0, n - 1);
            // Null clears the entry. It stays null in about a quarter of the draws, and also when
            // the drawn block already stands somewhere, since a block at two entries would have no
            // single position.
            NodeRow* row = nullptr;
            if (pick(0, 3) > 0) {
                NodeRow* b =
                    blocks[static_cast<std::size_t>(pick(0, static_cast<int32_t>(blocks.size()) - 1))].get();
                if (!standing(b))
                    row = b;
            }
            what = "Set(" + std::to_string(i) + ")";
            p.Set(i, row);
            model[static_cast<std::size_t>(i)] = row;
        } else {
            const int32_t i = pick(0, n - 1), count = pick(1, std::min(n - i, 12));
            // Draws one of the n - count + 1 places the run can take. With n = 10 and a run at 3
            // and 4, draws 0 to 3 stay and 4 to 8 become 6 to 10, where 10 means the end.
            int32_t to = pick(0, n - count);
            if (to > i)
                to += count; // before the entry now at `to`, outside the run
            what = "Move(" + std::to_string(i) + "," + std::to_string(count) + "," + std::to_string(to) + ")";
            p.Move(i, count, to);
            std::vector<NodeRow*> run(model.begin() + i, model.begin() + i + count);
            model.erase(model.begin() + i, model.begin() + i + count);
            // `to` counts entries with the run still in place; once it is erased, the later ones
            // stand count lower. Moving 3 and 4 to 6 inserts at 4, just behind the entry that was
            // at 5.
            const int32_t dest = to > i ? to - count : to;
            model.insert(model.begin() + dest, run.begin(), run.end());
        }
        ASSERT_TRUE(SameOrder(p, model, blocks)) << "step " << step << ": " << what;
        // A block that has another index now is told by a new version.
        bool moved = false;
        // Counts only blocks that stood before and still stand, but elsewhere. The size test comes
        // before model[i] because an erase may have made the model shorter than `before`.
        for (std::size_t i = 0; i < before.size(); ++i)
            if (before[i] && (i >= model.size() || model[i] != before[i]) && standing(before[i]))
                moved = true;
        if (moved) {
            ASSERT_NE(p.Version(), version) << "step " << step << ": " << what;
        }
        // About one step in 400 starts afresh. The model takes its length from p and is all empty,
        // so every block must then report -1.
        if (pick(0, 400) == 0) {
            p.Reset(pick(0, 20));
            model.assign(static_cast<std::size_t>(p.Size()), nullptr);
            ASSERT_TRUE(SameOrder(p, model, blocks)) << "step " << step << ": Reset";
        }
    }
}

// Indexes taken at some version and carried to the present by the log of
// changes: where Follow answers, it answers where the block stands now; after
// no more than a few insertions and removals that leave the block standing,
// it answers.
TEST(NodePositions, FollowCarriesAnIndexToWhereItsBlockStandsNow) {
    NodePositions p(4);
    std::vector<NodeRow*> model;
    std::vector<std::unique_ptr<NodeRow>> blocks;
    for (int b = 0; b < 40; ++b)
        blocks.push_back(std::make_unique<NodeRow>());
    std::mt19937 rng(4421);
    auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    auto standing = [&](NodeRow* row) { return std::find(model.begin(), model.end(), row) != model.end(); };
    // An index as of a version; `sure`: only insertions and removals since.
    struct Taken {
        NodeRow* Block;
        int32_t Index;
        // The version at which Index was true; Follow needs the two together.
        uint64_t Since;
        int Changes = 0;
        bool Sure = true;
    };
    std::vector<Taken> taken;
    int answered = 0, required = 0;
    for (int step = 0; step < 6000; ++step) {
        const int32_t n = static_cast<int32_t>(model.size());
        const int op = pick(0, 9);
        std::string what;
        // Stays false for Set and Move, after which Follow may decline to answer.
        bool plain = false;
        if (op <= 2 || n < 2) {
            const int32_t i = pick(0, n), count = pick(1, 3);
            what = "Insert(" + std::to_string(i) + "," + std::to_string(count) + ")";
            p.Insert(i, count);
            model.insert(model.begin() + i, static_cast<std::size_t>(count), nullptr);
            plain = true;
        } else if (op <= 4) {
            const int32_t i = pick(0, n - 1), count = pick(1, std::min(n - i, 3));
            what = "Erase(" + std::to_string(i) + "," + std::to_string(count) + ")";
            std::vector<NodeRow*> left;
            p.Erase(i, count, left);
            model.erase(model.begin() + i, model.begin() + i + count);
            plain = true;
        } else if (op <= 6) {
            const int32_t i = pick(0, n - 1);
            NodeRow* b =
                blocks[static_cast<std::size_t>(pick(0, static_cast<int32_t>(blocks.size()) - 1))].get();
            NodeRow* row = pick(0, 4) > 0 && !standing(b) ? b : nullptr;
            what = "Set(" + std::to_string(i) + ")";
            p.Set(i, row);
            model[static_cast<std::size_t>(i)] = row;
        } else {
            // Mostly one entry, as a node going in before the end moves one.
            const int32_t i = pick(0, n - 1), count = pick(0, 3) > 0 ? 1 : pick(1, std::min(n - i, 5));
            int32_t to = pick(0, n - count);
            if (to > i)
                to += count;
            what = "Move(" + std::to_string(i) + "," + std::to_string(count) + "," + std::to_string(to) + ")";
            p.Move(i, count, to);
            std::vector<NodeRow*> run(model.begin() + i, model.begin() + i + count);
            model.erase(model.begin() + i, model.begin() + i + count);
            const int32_t dest = to > i ? to - count : to;
            model.insert(model.begin() + dest, run.begin(), run.end());
        }
        // Brought up to date before the checks, so the change just made counts. One Set or Move
        // clears Sure for good.
        for (Taken& t : taken) {
            t.Sure = t.Sure && plain;
            ++t.Changes;
        }
        for (const Taken& t : taken) {
            const auto at = std::find(model.begin(), model.end(), t.Block);
            const int32_t now = at == model.end() ? -1 : static_cast<int32_t>(at - model.begin());
            // A negative result means no answer. Any other must be the block's present index, so
            // for a block that is gone, where `now` is -1, no index may be given.
            const int32_t followed = p.Follow(t.Index, t.Since);
            if (followed >= 0) {
                ++answered;
                ASSERT_EQ(followed, now) << "step " << step << ": " << what << ", taken at " << t.Index;
            }
            // Sure and still standing means the block never left, as only Set could have brought
            // it back. An index of 5 followed through Insert(2,3) and Erase(0,1) must give 5 + 3 -
            // 1 = 7.
            if (t.Sure && now >= 0 && t.Changes <= 8) {
                ++required;
                ASSERT_EQ(followed, now) << "step " << step << ": " << what << ", taken at " << t.Index;
            }
        }
        // Now and then a standing block's index is taken; the oldest are dropped.
        if (pick(0, 2) == 0) {
            std::vector<int32_t> held;
            for (int32_t i = 0; i < static_cast<int32_t>(model.size()); ++i)
                if (model[static_cast<std::size_t>(i)])
                    held.push_back(i);
            // Without a standing block there is nothing to draw from, and pick would get an upper
            // bound of -1.
            if (!held.empty()) {
                const int32_t i =
                    held[static_cast<std::size_t>(pick(0, static_cast<int32_t>(held.size()) - 1))];
                // Changes and Sure start from their defaults, 0 and true. The entry is first
                // checked after the next step's change.
                taken.push_back({model[static_cast<std::size_t>(i)], i, p.Version()});
            }
        }
        // At most one is added per step, at the back, so dropping the front one keeps the list at
        // 24.
        if (taken.size() > 24)
            taken.erase(taken.begin());
    }
    // Both kinds of answer were seen many times.
    EXPECT_GT(required, 1000);
    // Each required answer is counted as answered too, so a larger count shows that Follow also
    // answered where it was free not to.
    EXPECT_GT(answered, required);
}

} // namespace
} // namespace tavorin::testing
