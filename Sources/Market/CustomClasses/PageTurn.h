#pragma once

// Pages of a list the server counts and sends a page at a time, perPage rows from a start row: the
// quote lists and the stock pool panel page by the same rule.
namespace PageTurn {

// Where the page that holds the last of total rows starts (0 for an empty list).
int lastPageStart(int total, int perPage);
// An answer for the page from pos that counts total rows: when the list ends before that page (it
// shrank since the page was shown), the start of its last page, which becomes the page shown and
// is asked for; -1 while the page lies inside the list or the list is empty.
int pastTheEnd(int pos, int total, int perPage);

} // namespace PageTurn
