// A list whose rows come from a source: the selection as ranges, the same answers to the list
// messages as a list of added rows, and no memory per row, even for ten million rows.
#include "platform/dialog/list_rows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialog/dialog.h"
#include "platform/dialog/user_actions.h"
#include "platform/dialog/view.h"
#include "resources/resource_ids.h"
#include "support/dialog_harness.h"

namespace {

using Ranges = std::vector<std::pair<int, int>>;

// One call of Set on a known selection. Each pair is a first row and the row after the last, so
// {5, 6} is row 5 alone.
struct RangeCase {
  const char* what;
  Ranges before;
  int row;
  bool selected;
  Ranges after;
};

// The edges matter most, as the end of a range is not in it. Selecting row 3 between {0, 3} and
// {4, 6} touches both and leaves {0, 6}, while clearing row 6 next to {4, 6} changes nothing.
const RangeCase kRangeCases[] = {
    {"first row", {}, 5, true, {{5, 6}}},
    {"already in", {{2, 8}}, 5, true, {{2, 8}}},
    {"grows at the end", {{2, 5}}, 5, true, {{2, 6}}},
    {"grows at the start", {{2, 5}}, 1, true, {{1, 5}}},
    {"joins two", {{0, 3}, {4, 6}}, 3, true, {{0, 6}}},
    {"a range between", {{0, 1}, {9, 10}}, 5, true, {{0, 1}, {5, 6}, {9, 10}}},
    {"before all", {{4, 6}}, 0, true, {{0, 1}, {4, 6}}},
    {"after all", {{4, 6}}, 9, true, {{4, 6}, {9, 10}}},
    {"not in", {{4, 6}}, 2, false, {{4, 6}}},
    {"right after a range", {{4, 6}}, 6, false, {{4, 6}}},
    {"the only row", {{4, 5}}, 4, false, {}},
    {"first of a range", {{4, 7}}, 4, false, {{5, 7}}},
    {"last of a range", {{4, 7}}, 6, false, {{4, 6}}},
    {"splits", {{0, 10}}, 5, false, {{0, 5}, {6, 10}}},
    {"of the second range", {{0, 2}, {4, 7}}, 5, false, {{0, 2}, {4, 5}, {6, 7}}},
};

// Builds the ranges through Set itself, one row at a time, so it already relies on neighbouring
// rows being joined.
RowRanges Made(const Ranges& ranges) {
  RowRanges made;
  for (const auto& [first, end] : ranges) {
    for (int row = first; row < end; ++row) made.Set(row, true);
  }
  return made;
}

TEST(RowRangesTest, SetKeepsRangesSortedApartAndJoined) {
  for (const RangeCase& c : kRangeCases) {
    RowRanges ranges = Made(c.before);
    // A wrong starting point would make the rest of the case meaningless, so the test stops here.
    ASSERT_EQ(ranges.Ranges(), c.before) << c.what;
    ranges.Set(c.row, c.selected);
    EXPECT_EQ(ranges.Ranges(), c.after) << c.what;
    // Worked out from the expected ranges: after the split, {0, 5} and {6, 10} give 5 + 4 = 9
    // rows.
    long long count = 0;
    for (const auto& [first, end] : c.after) count += end - first;
    EXPECT_EQ(ranges.Count(), count) << c.what;
    // The highest end in the table is 10, so 12 rows also cover some that lie beyond every range.
    for (int row = 0; row < 12; ++row) {
      bool in = false;
      for (const auto& [first, end] : c.after) in = in || (row >= first && row < end);
      EXPECT_EQ(ranges.Contains(row), in) << c.what << ", row " << row;
    }
  }
}

// Four rows are selected. With room for six, the last two places stay untouched; with room for
// three, the copy stops inside the second range, after 1, 2 and 7.
TEST(RowRangesTest, CopyRowsIsAscendingAndBounded) {
  const RowRanges ranges = Made({{1, 3}, {7, 9}});
  int rows[6] = {-1, -1, -1, -1, -1, -1};
  EXPECT_EQ(ranges.CopyRows(rows, 6), 4u);
  EXPECT_EQ(std::vector<int>(rows, rows + 6), (std::vector<int>{1, 2, 7, 8, -1, -1}));
  int three[3] = {};
  EXPECT_EQ(ranges.CopyRows(three, 3), 3u);
  EXPECT_EQ(three[2], 7);
}

// Rows "row N" with the data 1000 + N; counts its fetches, as every source does.
class NumberedRows : public RowSource {
 public:
  explicit NumberedRows(int count) : count_(count) {}
  int Count() const override { return count_; }
  // The offset keeps a row's data from being mistaken for its number.
  LPARAM Data(int row) const override { return 1000 + row; }

 protected:
  std::u16string FetchText(int row) const override {
    const std::string text = "row " + std::to_string(row);
    // Widening byte by byte is enough because the text is plain ASCII.
    return std::u16string(text.begin(), text.end());
  }

 private:
  int count_;
};

LRESULT Send(HWND dialog, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendDlgItemMessageW(dialog, IDC_TRACKS, message, wParam, lParam);
}

// The message carries a pointer to the shared_ptr, not to the source. That pointer is good only
// until this function returns, so the list has to take its own share during the call.
LRESULT GiveRows(HWND dialog, int id, std::shared_ptr<const RowSource> rows) {
  return SendDlgItemMessageW(dialog, id, LB_SETROWSOURCE, 0, reinterpret_cast<LPARAM>(&rows));
}

// Follows one list through its whole life with sources: added rows give way to a source, texts are
// fetched one by one, rows are selected and tapped, a second source replaces the first, and a
// reset returns the list to added rows. The steps build on each other, so the counts and ranges
// depend on their order.
TEST(RowsOnDemandTest, AnswersFromTheSourceAndFetchesOnlyWhatIsAsked) {
  RunTemplate(IDD_EXPORT, [](HWND dialog) {
    const char16_t* added = u"added";
    Send(dialog, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(added));
    // Kept by the test as well, so that it can read the fetch count while the list uses the
    // source.
    auto rows = std::make_shared<NumberedRows>(5);
    ASSERT_EQ(GiveRows(dialog, IDC_TRACKS, rows), 0);
    EXPECT_EQ(Send(dialog, LB_GETCOUNT), 5);  // the added row is gone
    EXPECT_EQ(rows->Fetched(), 0);
    const std::optional<WindowState> list = ReadControl(dialog, IDC_TRACKS);
    EXPECT_TRUE(list->items.empty());
    EXPECT_EQ(list->rowSource, rows);

    // One more than the longest copy, for the terminator.
    WCHAR text[kMaxRowCopy + 1] = {};
    EXPECT_EQ(Send(dialog, LB_GETTEXT, 3, reinterpret_cast<LPARAM>(text)), 5);
    EXPECT_EQ(std::u16string(text), u"row 3");
    EXPECT_EQ(Send(dialog, LB_GETTEXTLEN, 4), 5);
    EXPECT_EQ(Send(dialog, LB_GETTEXT, 5, reinterpret_cast<LPARAM>(text)), LB_ERR);
    // One fetch for the text of row 3 and one for the length of row 4; asking for row 5, which
    // does not exist, fetches nothing.
    EXPECT_EQ(rows->Fetched(), 2);
    EXPECT_EQ(Send(dialog, LB_GETITEMDATA, 2), 1002);
    EXPECT_EQ(Send(dialog, LB_GETITEMDATA, 5), LB_ERR);
    // The rows are the source's: none can be added or given data.
    EXPECT_EQ(Send(dialog, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(added)), LB_ERR);
    EXPECT_EQ(Send(dialog, LB_SETITEMDATA, 1, 7), LB_ERR);
    EXPECT_EQ(Send(dialog, LB_GETCOUNT), 5);

    EXPECT_EQ(Send(dialog, LB_GETSELCOUNT), 0);
    // Selected out of order on purpose: the answers below must still be ascending, with rows 0 and
    // 1 joined into one range.
    for (int row : {3, 0, 1}) EXPECT_EQ(Send(dialog, LB_SETSEL, 1, row), 0);
    EXPECT_EQ(Send(dialog, LB_SETSEL, 1, 5), LB_ERR);
    EXPECT_EQ(Send(dialog, LB_SETCURSEL, 0), LB_ERR);  // not for a multiple-selection list
    EXPECT_EQ(Send(dialog, LB_GETSELCOUNT), 3);
    EXPECT_EQ(Send(dialog, LB_GETSEL, 2), 0);
    EXPECT_EQ(Send(dialog, LB_GETSEL, 3), 1);
    EXPECT_EQ(Send(dialog, LB_GETSEL, 5), LB_ERR);
    // One place more than the rows selected, to show that the list writes no further than the
    // third.
    int selected[4] = {-1, -1, -1, -1};
    EXPECT_EQ(Send(dialog, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(selected)), 3);
    EXPECT_EQ(std::vector<int>(selected, selected + 4), (std::vector<int>{0, 1, 3, -1}));
    EXPECT_EQ(ReadControl(dialog, IDC_TRACKS)->selectedRows.Ranges(), (Ranges{{0, 2}, {3, 4}}));

    // Taps toggle as in any multiple-selection list.
    EXPECT_TRUE(TapListRow(dialog, IDC_TRACKS, 2));
    // The first tap fills the gap at row 2 and makes {0, 4}; this one takes row 0 out again and
    // leaves {1, 4}.
    EXPECT_TRUE(TapListRow(dialog, IDC_TRACKS, 0));
    EXPECT_FALSE(TapListRow(dialog, IDC_TRACKS, 5));
    EXPECT_EQ(ReadControl(dialog, IDC_TRACKS)->selectedRows.Ranges(), (Ranges{{1, 4}}));
    // The current row is the last one tapped, even though that tap cleared its selection.
    EXPECT_EQ(ReadControl(dialog, IDC_TRACKS)->currentSelection, 0);

    // Row -1 stands for all rows, here to clear them.
    EXPECT_EQ(Send(dialog, LB_SETSEL, 0, -1), 0);
    EXPECT_EQ(Send(dialog, LB_GETSELCOUNT), 0);
    EXPECT_EQ(rows->Fetched(), 2);  // selecting fetches no text

    // A new source starts with nothing selected; a reset drops it.
    Send(dialog, LB_SETSEL, 1, 1);
    // The test keeps no share of this source, so the list alone holds it for the count below.
    ASSERT_EQ(GiveRows(dialog, IDC_TRACKS, std::make_shared<NumberedRows>(2)), 0);
    EXPECT_EQ(Send(dialog, LB_GETSELCOUNT), 0);
    EXPECT_EQ(Send(dialog, LB_GETCOUNT), 2);
    EXPECT_EQ(Send(dialog, LB_RESETCONTENT), 0);
    EXPECT_EQ(Send(dialog, LB_GETCOUNT), 0);
    EXPECT_EQ(ReadControl(dialog, IDC_TRACKS)->rowSource, nullptr);
    // Without a source the list takes added rows again.
    EXPECT_EQ(Send(dialog, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(added)), 0);
    EXPECT_EQ(Send(dialog, LB_GETCOUNT), 1);
  });
}

// The refusal must also leave the list as it was, with no rows.
TEST(RowsOnDemandTest, OnlyAListMadeForItTakesASource) {
  RunTemplate(IDD_SAVE_LOCATION, [](HWND dialog) {
    EXPECT_EQ(GiveRows(dialog, IDC_FOLDERS, std::make_shared<NumberedRows>(3)), LB_ERR);
    EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_FOLDERS, LB_GETCOUNT, 0, 0), 0);
  });
}

// Ten million rows: Select All is one range, a tap splits it, and no text is fetched.
constexpr int kTenMillion = 10'000'000;

// Selecting row by row would take ten million steps and storage to match, so the ranges are
// checked as well as the counts. Clearing row 4,000,000 leaves one range that ends there and one
// that starts at 4,000,001.
TEST(RowsOnDemandTest, SelectAllOfTenMillionRowsIsOneRange) {
  RunTemplate(IDD_EXPORT, [](HWND dialog) {
    auto rows = std::make_shared<NumberedRows>(kTenMillion);
    ASSERT_EQ(GiveRows(dialog, IDC_TRACKS, rows), 0);
    EXPECT_EQ(Send(dialog, LB_SETSEL, 1, -1), 0);
    EXPECT_EQ(Send(dialog, LB_GETSELCOUNT), kTenMillion);
    EXPECT_EQ(ReadControl(dialog, IDC_TRACKS)->selectedRows.Ranges(), (Ranges{{0, kTenMillion}}));
    EXPECT_TRUE(TapListRow(dialog, IDC_TRACKS, 4'000'000));
    EXPECT_EQ(Send(dialog, LB_GETSELCOUNT), kTenMillion - 1);
    EXPECT_EQ(Send(dialog, LB_GETSEL, 4'000'000), 0);
    // The last row, to show that the second range reaches the end of the list.
    EXPECT_EQ(Send(dialog, LB_GETSEL, kTenMillion - 1), 1);
    EXPECT_EQ(ReadControl(dialog, IDC_TRACKS)->selectedRows.Ranges(),
              (Ranges{{0, 4'000'000}, {4'000'001, kTenMillion}}));
    EXPECT_EQ(rows->Fetched(), 0);
  });
}

}  // namespace
