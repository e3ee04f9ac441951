/*
 * Holds one constant description for each reference list and looks them up by table. Describe
 * scans the array in order, and ReferenceDescriptions hands out the whole array as a span without
 * copying it.
 */
#include "data/session/referencetables.h"

#include "data/session/view.h"
#include "res/stringids.h"

namespace {

// Rows follow the ReferenceTable order, which ReferenceDescriptions promises its callers. The
// fields are positional, so a new field in ReferenceDescription must be added at the same place in
// every row. Sets is the only list with three note columns, no note name column and trashed notes
// not counted.
const ReferenceDescription kDescriptions[] = {
    {ReferenceTable::Dealers,
     "Dealers",
     "DealerId",
     "DealerName",
     {QStringLiteral("DealerId")},
     "Dealer",
     2,
     "Attachments",
     "Dealer",
     false,
     kHintShowRecord,
     "Dealers",
     "All Items with Dealer: ",
     "All Dealers",
     true,
     str::kAddDealer,
     str::kDealerProperties},
    {ReferenceTable::Customers,
     "Customers",
     "CustomerID",
     "CustomerName",
     {QStringLiteral("CustomerId")},
     "Sold To",
     1,
     "Attachments",
     "Customer",
     false,
     kHintRedrawDetails,
     "Customers",
     "All Items with Customer: ",
     "All Customers",
     true,
     str::kAddCustomer,
     str::kCustomerProperties},
    {ReferenceTable::Sets,
     "Sets",
     "NameId",
     "Name",
     {QStringLiteral("SetId"), QStringLiteral("SetId2"), QStringLiteral("SetId3")},
     nullptr,
     3,
     "Attachments",
     "Set",
     false,
     kHintRedrawDetails,
     "Sets",
     "All Items with Set: ",
     "All Sets",
     false,
     str::kAddSet,
     str::kSetProperties},
    {ReferenceTable::Locations,
     "Locations",
     "LocationId",
     "LocationName",
     {QStringLiteral("LocationId")},
     "Location",
     4,
     "Related links and Attachments",
     nullptr,
     false,
     kHintRedrawDetails,
     "Locations",
     "All Items with Location: ",
     "All Locations",
     true,
     str::kAddLocation,
     str::kLocationProperties},
    {ReferenceTable::GradingServices,
     "GradingServices",
     "GradingServiceID",
     "GradingServiceName",
     {QStringLiteral("GradingServiceId")},
     "Grading Service",
     5,
     "Related links and Attachments",
     "GradingService",
     true,
     kHintRedrawDetails,
     "Grading Services",
     "All Items with Grading Service: ",
     "All Grading Services",
     true,
     str::kAddGradingService,
     str::kGradingServiceProperties},
};

} // namespace

const ReferenceDescription& Describe(ReferenceTable table)
{
    for (const ReferenceDescription& description : kDescriptions) {
        if (description.id == table)
            return description;
    }
    // No enumerator listed in the table reaches this line; any other value gets the Dealers
    // description rather than a dangling reference.
    return kDescriptions[0];
}

std::span<const ReferenceDescription> ReferenceDescriptions()
{
    // The array converts to a span of five entries with static lifetime, so the span never
    // dangles.
    return kDescriptions;
}
