/*
 * Computes page starts by integer division: with 20 rows a page, 40 rows give 20 and 41 give 40.
 */
#include "Market/CustomClasses/PageTurn.h"

namespace PageTurn {

int lastPageStart(int total, int perPage)
{
    return perPage > 0 && total > 0 ? (total - 1) / perPage * perPage : 0;
}

int pastTheEnd(int pos, int total, int perPage)
{
    if (total <= 0 || pos < total)
        return -1;
    return lastPageStart(total, perPage);
}

} // namespace PageTurn
