// Messages the reference dialogs share.
#pragma once

namespace dialogtexts {

// A dialog opened on a record that another window deleted meanwhile.
inline constexpr const char* kRecordGone =
    "This record no longer exists; it may have been deleted. Nothing will be saved.";
// Go with an address the browser must not be handed.
inline constexpr const char* kNotAWebSite =
    "Only web addresses that start with http:// or https:// can be opened.";

} // namespace dialogtexts
