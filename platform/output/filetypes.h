// The kinds of output file that both the report engine and the lists write:
// what a chooser calls them, its filter and the file's extension. The report
// engine's targets (reports/engine/outputtargets.cpp) name them; the lists'
// export dialogs offer them.
#pragma once

namespace output {

struct FileType
{
    const char* label;  // what a list of outputs shows
    const char* filter; // a chooser's filter ("text|patterns||"); null: no file
    const char* ext;    // without the dot
};

inline constexpr FileType kHtmlFile{"Web page (HTML)", "HTML files (.htm,.html)|*.htm;*.html||", "htm"};
inline constexpr FileType kWorkbookFile{"Excel workbook (.xlsx)", "Microsoft Excel (*.xlsx)|*.xlsx||",
                                        "xlsx"};

} // namespace output
