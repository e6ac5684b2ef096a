#pragma once

// Pages of a counted list, perPage rows from a start row: the quote lists, the stock pool panel and
// the watch list page by the same rule.
namespace PageTurn {

// Where the page that holds the last of total rows starts (0 for an empty list).
int lastPageStart(int total, int perPage);
// An answer for the page from pos that counts total rows: when the list ends before that page (it
// shrank since the page was shown), the start of its last page, to be shown instead; -1 while the
// page lies inside the list or the list is empty.
int pastTheEnd(int pos, int total, int perPage);

} // namespace PageTurn
