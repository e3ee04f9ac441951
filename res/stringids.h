// Names of the string table's ids (res/strings.cpp holds the texts). Code
// names a string by these, never by its number. Titles of list columns are
// kTitle..., the grade scale kGradePoor .. kGradeGemCu in scale order.
#pragma once

// X(name, id) for every id, in table order.
#define MD_STRING_IDS(X)                                                                                     \
    X(kAddAttachment, 2)                                                                                     \
    X(kTitleBarCode, 3)                                                                                      \
    X(kAttachmentProperties, 4)                                                                              \
    X(kTitleSerialNumber1, 7)                                                                                \
    X(kTitleSerialNumber2, 8)                                                                                \
    X(kTitleSignature1, 9)                                                                                   \
    X(kTitleSignature2, 10)                                                                                  \
    X(kRestoreQuestion, 12)                                                                                  \
    X(kTitleId, 13)                                                                                          \
    X(kUploadingBackup, 14)                                                                                  \
    X(kTitleOwned, 15)                                                                                       \
    X(kTitleStatus, 18)                                                                                      \
    X(kOutlookBar, 19)                                                                                       \
    X(kCaptionBar, 20)                                                                                       \
    X(kImportant, 21)                                                                                        \
    X(kInformational, 22)                                                                                    \
    X(kCreateValueTable, 104)                                                                                \
    X(kDownloadingBackup, 105)                                                                               \
    X(kHeadersCorrupt, 106)                                                                                  \
    X(kDeleteCountryQuestion, 114)                                                                           \
    X(kAddNotes, 122)                                                                                        \
    X(kCompactDatabase, 123)                                                                                 \
    X(kAbout, 124)                                                                                           \
    X(kWindowTitle, 127)                                                                                     \
    X(kSearchForText, 128)                                                                                   \
    X(kNoteProperties, 130)                                                                                  \
    X(kSetup, 132)                                                                                           \
    X(kPageOfPages, 133)                                                                                     \
    X(kNewCollection, 134)                                                                                   \
    X(kCollectionProperties, 135)                                                                            \
    X(kDeleteQuestion, 136)                                                                                  \
    X(kShowingCollection, 137)                                                                               \
    X(kShowingCountry, 138)                                                                                  \
    X(kShowingDenomination, 139)                                                                             \
    X(kShowingType, 140)                                                                                     \
    X(kClose, 141)                                                                                           \
    X(kTypesManager, 149)                                                                                    \
    X(kCollectionExists, 151)                                                                                \
    X(kDeleteDenominationQuestion, 152)                                                                      \
    X(kDeleteTypeQuestion, 153)                                                                              \
    X(kTypeProperties, 154)                                                                                  \
    X(kDealerProperties, 167)                                                                                \
    X(kImportCaption, 171)                                                                                   \
    X(kImportingTable, 172)                                                                                  \
    X(kAddDealer, 174)                                                                                       \
    X(kCustomerProperties, 175)                                                                              \
    X(kAddCustomer, 176)                                                                                     \
    X(kAddSet, 179)                                                                                          \
    X(kSetProperties, 180)                                                                                   \
    X(kAddLocation, 182)                                                                                     \
    X(kLocationProperties, 183)                                                                              \
    X(kAddGradingService, 184)                                                                               \
    X(kGradingServiceProperties, 185)                                                                        \
    X(kFinding, 187)                                                                                         \
    X(kItemsFound, 188)                                                                                      \
    X(kImageRecordOf, 425)                                                                                   \
    X(kPaneItems, 501)                                                                                       \
    X(kPaneCost, 503)                                                                                        \
    X(kPaneValue, 504)                                                                                       \
    X(kTitleCountry, 700)                                                                                    \
    X(kTitleDenomination, 701)                                                                               \
    X(kTitleType, 702)                                                                                       \
    X(kTitleSeries, 703)                                                                                     \
    X(kTitleGovtSignatures, 704)                                                                             \
    X(kTitleGrade, 705)                                                                                      \
    X(kTitleNumberPrinted, 706)                                                                              \
    X(kTitleCurrentValue, 707)                                                                               \
    X(kTitleDatePurchased, 708)                                                                              \
    X(kTitleAmountPaid, 709)                                                                                 \
    X(kTitleProfit, 710)                                                                                     \
    X(kTitleWant, 711)                                                                                       \
    X(kTitleDateSold, 712)                                                                                   \
    X(kTitleSoldTo, 713)                                                                                     \
    X(kTitleSoldFor, 714)                                                                                    \
    X(kTitleDealer, 715)                                                                                     \
    X(kTitleGradingService, 716)                                                                             \
    X(kTitleLocation, 717)                                                                                   \
    X(kTitleQuantity, 718)                                                                                   \
    X(kTitleVariety, 719)                                                                                    \
    X(kTitlePickNumber, 720)                                                                                 \
    X(kTitleSerialNumbers, 721)                                                                              \
    X(kTitleComments, 722)                                                                                   \
    X(kTitleFriedbergNumber, 723)                                                                            \
    X(kTitleKLNumber, 724)                                                                                   \
    X(kTitleCharterNumber, 725)                                                                              \
    X(kTitleSeal, 726)                                                                                       \
    X(kTitleColor, 727)                                                                                      \
    X(kTitleImprint, 728)                                                                                    \
    X(kTitleFaceDesign, 729)                                                                                 \
    X(kTitleBackDesign, 730)                                                                                 \
    X(kTitleDefects, 731)                                                                                    \
    X(kTitleDateIssued, 732)                                                                                 \
    X(kTitleBankSignatures, 733)                                                                             \
    X(kTitleBank, 734)                                                                                       \
    X(kTitleCity, 735)                                                                                       \
    X(kTitleRarity, 736)                                                                                     \
    X(kTitlePrinter, 737)                                                                                    \
    X(kTitleState, 738)                                                                                      \
    X(kTitleCollectibleType, 739)                                                                            \
    X(kTitleSignatures, 740)                                                                                 \
    X(kTitleVarietyDenomination, 741)                                                                        \
    X(kTitleStreetAddress, 742)                                                                              \
    X(kTitleContactCity, 743)                                                                                \
    X(kTitlePostalCode, 744)                                                                                 \
    X(kTitleProvince, 745)                                                                                   \
    X(kTitleWebSite, 746)                                                                                    \
    X(kTitleEmail, 747)                                                                                      \
    X(kTitleEmail2, 748)                                                                                     \
    X(kTitleContactName, 749)                                                                                \
    X(kTitleContactTitle, 750)                                                                               \
    X(kTitlePhone, 751)                                                                                      \
    X(kTitleFax, 752)                                                                                        \
    X(kTitleContactCountry, 753)                                                                             \
    X(kTitleName, 754)                                                                                       \
    X(kTitleOtherCatalogNumber, 755)                                                                         \
    X(kTitleVarietyType, 756)                                                                                \
    X(kTitleNationalCity, 757)                                                                               \
    X(kTitleNationalBank, 758)                                                                               \
    X(kTitleSet1, 759)                                                                                       \
    X(kTitleSet2, 760)                                                                                       \
    X(kTitleSet3, 761)                                                                                       \
    X(kTitleUserField1, 762)                                                                                 \
    X(kTitleUserField2, 763)                                                                                 \
    X(kTitleNationalState, 764)                                                                              \
    X(kTitleGraphicFile, 765)                                                                                \
    X(kTitleMyCatalogNumber, 768)                                                                            \
    X(kDatabaseMissing, 769)                                                                                 \
    X(kSelectedNotesHeader, 770)                                                                             \
    X(kDateLiteral, 772)                                                                                     \
    X(kTitleItemDate, 774)                                                                                   \
    X(kTitleItemDescription, 775)                                                                            \
    X(kTitleItemCost, 776)                                                                                   \
    X(kTitleItemType, 777)                                                                                   \
    X(kTitlePath, 778)                                                                                       \
    X(kSelectedItemsFrom, 781)                                                                               \
    X(kDefaultGradeMask, 831)                                                                                \
    X(kGradePoor, 850)                                                                                       \
    X(kGradeFair, 851)                                                                                       \
    X(kGradeGood, 852)                                                                                       \
    X(kGradeVeryGood, 853)                                                                                   \
    X(kGradeFine, 854)                                                                                       \
    X(kGradeVeryFine, 855)                                                                                   \
    X(kGradeExtraFine, 856)                                                                                  \
    X(kGradeAboutUnc, 857)                                                                                   \
    X(kGradeUnc, 858)                                                                                        \
    X(kGradeChoiceCu, 859)                                                                                   \
    X(kGradeGemCu, 860)                                                                                      \
    X(kAttachingImages, 878)                                                                                 \
    X(kAddingAttachments, 881)                                                                               \
    X(kAttachmentRecordOf, 882)                                                                              \
    X(kItemProperties, 883)                                                                                  \
    X(kApplyValuesStatus, 888)                                                                               \
    X(kCopyingRecord, 892)                                                                                   \
    X(kMovingRecord, 893)                                                                                    \
    X(kShowingGradingServices, 5027)                                                                         \
    X(kShowingCustomers, 5028)                                                                               \
    X(kAddNotebookItem, 5029)                                                                                \
    X(kRepairingDatabase, 5031)                                                                              \
    X(kTitleNotes, 57608)                                                                                    \
    X(kShortcuts, 57682)

namespace str {

// Each X(name, id) row becomes one enumerator with that exact value, so str::kClose is 141 and
// str::kTitleCountry is 700. The values have gaps, such as nothing between 22 and 104, so no code
// can walk the strings by stepping an Id. The enum is unscoped and based on int, so a str::Id
// converts to the int that LoadString and the AfxFormatString functions take without a cast.
enum Id : int {
// The helper turns one row into "name = id,". The comma left after the last row is legal in an
// enum. The helper is undefined again at once so the same list can be expanded with a different
// helper, as kNamedIds does next.
#define MD_STRING_ID_ENUM(name, id) name = id,
    // Adding a string means one new row in MD_STRING_IDS; both this enum and kNamedIds pick it up,
    // but its text must still be added to kStrings in res/strings.cpp in id order. For example,
    // X(kAbout, 124) expands here to kAbout = 124, and in kNamedIds to kAbout. Two rows with the
    // same name fail to compile, while two names with the same number compile without complaint.
    MD_STRING_IDS(MD_STRING_ID_ENUM)
#undef MD_STRING_ID_ENUM
};

// Every named id, for the check that each has its text.
inline constexpr Id kNamedIds[] = {
#define MD_STRING_ID_LIST(name, id) name,
    MD_STRING_IDS(MD_STRING_ID_LIST)
#undef MD_STRING_ID_LIST
};

} // namespace str
