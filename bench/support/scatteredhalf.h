// The selection the large-selection benchmarks work on.
#pragma once

class CMDListView;

namespace bench {

// Every other row of the list selected, whole rows, from the first.
void SelectScatteredHalf(CMDListView& list);

} // namespace bench
