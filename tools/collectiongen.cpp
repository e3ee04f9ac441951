/*
 * Builds a test collection file that comes out the same for the same options.
 * `GenerateCollectionFile` checks the counts, opens a fresh file, writes the schema and starter
 * rows in their own committed transaction, then runs `Generate` inside a second transaction.
 * `Generate` first applies the program's first-open statements, then inserts collections,
 * reference lists, types, varieties, an optional value table and notes. Types, varieties and
 * values each take a generator seeded only from their table name and row id. Collections,
 * reference lists and notes share one generator seeded from the options. When the schema write or
 * the generation fails, the file is removed.
 */
#include "tools/collectiongen.h"

#include "res/grades.h"
#include "res/openupkeep.h"
#include "tools/collectionfile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace tools {
namespace {

// splitmix64: small, fast and the same on every platform, so a seed always
// gives the same file.
class Rng
{
public:
    explicit Rng(quint64 seed) : m_state(seed) {}
    quint64 Next()
    {
        // Each call moves the state on by a fixed step and then scrambles it with shifts and
        // multiplies, so the same seed always replays the same sequence.
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, n).
    int Below(int n) { return n <= 0 ? 0 : int(Next() % quint64(n)); }
    // Both ends are included: `Between(1, 3)` is `1 + Below(3)`, giving 1, 2 or 3. When `hi < lo`,
    // `Below` gets a count of zero or less and returns 0, so the result is `lo`.
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    // `Below(100)` gives 0..99, so `Chance(30)` is true for 30 of those 100 values. `Chance(0)` is
    // never true and `Chance(100)` always is.
    bool Chance(int percent) { return Below(100) < percent; }
    template <typename T, std::size_t N> const T& Pick(const std::array<T, N>& a)
    {
        // The array must not be empty: `Below(N)` gives an index in 0..N-1.
        return a[std::size_t(Below(int(N)))];
    }

private:
    quint64 m_state;
};

// The generator of one catalogue row: its id alone chooses it.
Rng RowRng(const char* table, qint32 id)
{
    // A fixed constant, folded with every byte of the table name (times 131 per byte), so
    // catalogue rows do not change with the options' seed.
    quint64 seed = 0x6D61726F77636174ull; // the catalogue's own, not the file's
    for (const char* c = table; *c; ++c)
        seed = seed * 131 + quint64(quint8(*c));
    // Casting the id through `quint32` keeps the multiply defined for any id. Taking one `Next()`
    // of the mixed seed spreads neighbouring ids into unrelated streams, so a row's content
    // depends on its id alone and adding rows leaves earlier ones unchanged.
    Rng mix(seed ^ (quint64(quint32(id)) * 0xD6E8FEB86659FD93ull));
    return Rng(mix.Next());
}

// Name and currency unit of a country; a type stores indices into the table below.
struct Country
{
    const char* name;
    const char* unit;
};

// The entry at index 0 must stay the United States: `Generate` treats country index 0 as the US
// when it decides on FR numbers, national banks and pick numbers.
constexpr std::array<Country, 32> kCountries = {{
    {"United States", "Dollars"},
    {"Canada", "Dollars"},
    {"Mexico", "Pesos"},
    {"Brazil", "Cruzeiros"},
    {"Argentina", "Pesos"},
    {"Chile", "Escudos"},
    {"United Kingdom", "Pounds"},
    {"Ireland", "Pounds"},
    {"France", "Francs"},
    {"Germany", "Mark"},
    {"Italy", "Lire"},
    {"Spain", "Pesetas"},
    {"Portugal", "Escudos"},
    {"Netherlands", "Gulden"},
    {"Belgium", "Francs"},
    {"Switzerland", "Franken"},
    {"Austria", "Schilling"},
    {"Sweden", "Kronor"},
    {"Norway", "Kroner"},
    {"Denmark", "Kroner"},
    {"Finland", "Markkaa"},
    {"Poland", "Zlotych"},
    {"Greece", "Drachmai"},
    {"Egypt", "Pounds"},
    {"South Africa", "Rand"},
    {"India", "Rupees"},
    {"China", "Yuan"},
    {"Japan", "Yen"},
    {"Australia", "Dollars"},
    {"New Zealand", "Dollars"},
    {"C\xC3\xB4te d'Ivoire", "Francs"},
    {"Cura\xC3\xA7"
     "ao",
     "Gulden"},
}};

// A type's face value, printed with the country's unit (index 4 with the United States gives "20
// Dollars") and stored as the denomination weight.
constexpr std::array<int, 10> kDenomValues = {1, 2, 5, 10, 20, 50, 100, 500, 1000, 5000};
constexpr std::array<const char*, 8> kIssuers = {"Central Bank",  "Treasury",      "National Bank",
                                                 "State Bank",    "Reserve Bank",  "Government",
                                                 "Bank of Issue", "Currency Board"};
constexpr std::array<const char*, 6> kKinds = {"Notes",      "Certificates",      "Gold Certificates",
                                               "Bank Notes", "Provisional Issue", "Commemorative Notes"};
constexpr std::array<const char*, 12> kPortraits = {
    "George Washington", "Queen Victoria",     "King George V",      "Simon Bolivar",
    "Marianne",          "Allegorical figure", "Farmer and plough",  "Ship at sea",
    "Harvest scene",     "Coat of arms",       "Mountain landscape", "Parliament building"};
constexpr std::array<const char*, 8> kPrinters = {
    "American Bank Note Company", "Bradbury, Wilkinson & Co.",       "Thomas de la Rue",
    "Giesecke & Devrient",        "Canadian Bank Note Company",      "Waterlow & Sons",
    "Banque de France",           "Bureau of Engraving and Printing"};
constexpr std::array<const char*, 24> kSurnames = {
    "Tate",    "Woods",  "Julian", "Clark",  "Priest",  "Smith", "Granahan", "Elston",
    "Kabis",   "Neff",   "Morton", "Ortega", "Mellon",  "Mills", "Woodin",   "Vinson",
    "O'Neill", "Dillon", "Fowler", "Barr",   "Kennedy", "Simon", "Baker",    "Brady"};
constexpr std::array<const char*, 6> kSeals = {"Blue", "Red", "Green", "Brown", "Yellow", "Gold"};
// `Generate` indexes this with `Below(11)` and passes it to `Pick`, so it must be a `std::array`
// with at least eleven names.
constexpr const auto& kGrades = grades::kNames;
// Statuses of notes neither sold nor wanted.
constexpr std::array<const char*, 5> kStatuses = {"In Collection", "On Approval", "Consigned", "At Grading",
                                                  "Lost"};
// One of these is used for about 15 of 100 notes; the rest get an empty string.
constexpr std::array<const char*, 8> kDefects = {
    "pinhole",       "small tear at top edge", "light stain",    "center fold",
    "corner crease", "writing on back",        "trimmed margin", "tape residue"};
constexpr std::array<const char*, 8> kComments = {"Bought at the spring show.",
                                                  "Nice eye appeal, bright colours.",
                                                  "Part of the Hadley estate lot.",
                                                  "Serial number ladder candidate.",
                                                  "Upgrade wanted.",
                                                  "Replacement (star) note.",
                                                  "Came in a \"premium\" holder.",
                                                  "Paper pulled at the left margin; price reflects it."};
// Cities and states are picked with separate draws, so a city and a state in the same row need not
// match.
constexpr std::array<const char*, 12> kCities = {"Springfield", "Columbus", "Richmond", "Albany",
                                                 "Salem",       "Concord",  "Dover",    "Helena",
                                                 "Lincoln",     "Madison",  "Trenton",  "Austin"};
constexpr std::array<const char*, 12> kStates = {"IL", "OH", "VA", "NY", "OR", "NH",
                                                 "DE", "MT", "NE", "WI", "NJ", "TX"};

// Days from the OLE epoch (1899-12-30) to 1990-01-01 and to 2024-12-31.
constexpr int kDay1990 = 32874;
// Dates are bound as REAL day numbers, so `Between(kDay1990, kDay2024)` yields a whole day in that
// range.
constexpr int kDay2024 = 45657;

// Owns one prepared statement that is reused row after row. A failed prepare leaves it null, which
// `ok()` reports.
class Stmt
{
public:
    Stmt(sqlite3* db, const char* sql)
    {
        // On failure the handle is nulled so `ok()` is false and the destructor's finalize gets
        // null.
        if (sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr) != SQLITE_OK)
            m_st = nullptr;
    }
    ~Stmt() { sqlite3_finalize(m_st); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    bool ok() const { return m_st != nullptr; }
    void Text(int i, const std::string& s)
    {
        // `SQLITE_TRANSIENT` makes SQLite copy the text. The strings passed in are often `Fmt`
        // temporaries that die before `Step` runs.
        sqlite3_bind_text(m_st, i, s.data(), int(s.size()), SQLITE_TRANSIENT);
    }
    // `SQLITE_STATIC` means the pointer must stay valid until `Step`. The string literals and
    // constant tables passed here do.
    void Text(int i, const char* s) { sqlite3_bind_text(m_st, i, s, -1, SQLITE_STATIC); }
    void Int(int i, qint64 v) { sqlite3_bind_int64(m_st, i, v); }
    void Real(int i, double v) { sqlite3_bind_double(m_st, i, v); }
    void Null(int i) { sqlite3_bind_null(m_st, i); }
    // A Currency column holds ten-thousandths.
    void Money(int i, qint64 cents) { sqlite3_bind_int64(m_st, i, cents * 100); }
    bool Step()
    {
        // After each step the statement is reset and its bindings cleared. The next row therefore
        // starts with every parameter NULL until bound again.
        const int rc = sqlite3_step(m_st);
        sqlite3_reset(m_st);
        sqlite3_clear_bindings(m_st);
        // Only `SQLITE_DONE` counts as success; these statements are all inserts.
        return rc == SQLITE_DONE;
    }

private:
    sqlite3_stmt* m_st = nullptr;
};

// Formats into a 256-byte buffer; longer output is cut to 255 characters before being copied into
// the returned string.
std::string Fmt(const char* format, auto... args)
{
    char buf[256];
    std::snprintf(buf, sizeof buf, format, args...);
    return buf;
}

// Kept for every generated type so its varieties and notes reuse the same country, denomination
// and first year.
struct TypeRow
{
    // Index into `kCountries`.
    int country;
    // Index into `kDenomValues`.
    int denom;
    int year;
};

// A generated variety's id and its type's position; the type's id is `kGenFirstTypeId + type`.
struct VarietyRow
{
    qint32 id;
    int type; // index into the types
};

// Prefixes SQLite's current message with `what` and always returns false, so callers can `return
// Fail(...)` directly.
bool Fail(sqlite3* db, QString* error, const char* what)
{
    if (error)
        *error =
            QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromUtf8(sqlite3_errmsg(db)));
    return false;
}

// The collections the starter rows make: the first of kGenCollections.
constexpr std::size_t kStarterCollections = 3;

// Runs a Jet statement of the program's.
bool ExecJet(sqlite3* db, const QString& statement, QString* error)
{
    // Jet statements are translated to SQLite SQL first. A translation error is reported with the
    // statement's own text and nothing is run.
    QString sql;
    try {
        sql = jet::translate(statement).sql;
    } catch (const jet::SqlError& e) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(statement, e.message());
        return false;
    }
    return ExecScript(db, sql.toUtf8(), error);
}

// What the program makes of a file at its first open (its table of id marks,
// the starter rows' catalogue numbers blanked), made by the same statements.
bool AsOpenedByTheProgram(sqlite3* db, QString* error)
{
    // The id-counter statements run in their listed order; the first failure stops the rest.
    for (const char* statement : openupkeep::kCreateIdCounters) {
        if (!ExecJet(db, QString::fromLatin1(statement), error))
            return false;
    }
    // The WHERE text and the list of FR numbers are joined, in this order, into one statement.
    return ExecJet(db,
                   QString::fromLatin1(openupkeep::kBlankFrNumbersWhere) +
                       QString::fromLatin1(openupkeep::kFrNumbersToBlank),
                   error);
}

// Expects the schema and starter rows to be present and a transaction to be open; it never
// commits. Flags in the rows use -1 for true and 0 for false.
bool Generate(sqlite3* db, const GenOptions& o, QString* error)
{
    // Drives collections, reference lists and notes, so changing a count such as `o.dealers`
    // changes every later note. The loops for types, varieties and values declare their own `rng`,
    // which hides this one, so they do not advance it.
    Rng rng(o.seed);
    // Runs before any insert, so the generated rows land in a file already in the state the
    // program leaves at its first open.
    if (!AsOpenedByTheProgram(db, error))
        return false;

    // Collections.
    {
        // Author is always the empty literal; Comments is bound to an empty string.
        Stmt st(db, "INSERT INTO [Collections] ([Name], [Type], [DateCreated], [Author], [Comments]) "
                    "VALUES (?, ?, ?, '', ?)");
        if (!st.ok())
            return Fail(db, error, "collections");
        // The starter rows made the first ones.
        for (std::size_t i = kStarterCollections; i < std::size(kGenCollections); ++i) {
            const auto& c = kGenCollections[i];
            st.Text(1, c[0]);
            // The list holds the type as text; `atoi` turns it into the integer column (0 for text
            // that is not a number).
            st.Int(2, std::atoi(c[1]));
            // The creation date is a random day from 1990 through 2024.
            st.Real(3, double(rng.Between(kDay1990, kDay2024)));
            st.Text(4, "");
            if (!st.Step())
                return Fail(db, error, "collections");
        }
    }

    // Reference lists.
    constexpr int kServices = 4, kLocations = 12, kSets = 25, kCustomers = 30;
    // Notes carry the name of their dealer, location and grading service as
    // text next to the id, as the note sheet stores them.
    std::vector<std::string> dealerNames, locationNames;
    // Notes store a service both as its number (1..4) and as this name, at `serviceNames[number -
    // 1]`.
    constexpr std::array<const char*, kServices> serviceNames = {
        "Northgate Grading", "Paper Money Assurance Lab", "Keystone Note Graders", "Harbor Certification"};
    {
        Stmt st(db,
                "INSERT INTO [Dealers] ([DealerName], [WebSite], [SalesEmail], [Phone], [City], [Region], "
                "[Country], [Notes]) VALUES (?, ?, ?, ?, ?, ?, 'United States', ?)");
        if (!st.ok())
            return Fail(db, error, "dealers");
        // Dealers are numbered 1..`o.dealers` in insertion order. Notes look a dealer's name up at
        // `dealerNames[number - 1]`, so this list must keep that order.
        for (int i = 1; i <= o.dealers; ++i) {
            // Past the usual few, a number keeps a long list's names apart.
            dealerNames.push_back(i <= 40
                                      ? Fmt("%s %s Currency", rng.Pick(kSurnames), rng.Pick(kCities))
                                      : Fmt("%s %s Currency %d", rng.Pick(kSurnames), rng.Pick(kCities), i));
            st.Text(1, dealerNames.back());
            st.Text(2, Fmt("https://dealer%d.example.com/", i));
            st.Text(3, Fmt("sales@dealer%d.example.com", i));
            // The four digits are zero-padded: a draw of 42 gives "555-0042".
            st.Text(4, Fmt("555-%04d", rng.Below(10000)));
            st.Text(5, rng.Pick(kCities));
            st.Text(6, rng.Pick(kStates));
            // Every third dealer (i = 3, 6, ...) gets a note.
            st.Text(7, i % 3 == 0 ? "Prompt shipper." : "");
            if (!st.Step())
                return Fail(db, error, "dealers");
        }
    }
    {
        // The four services are inserted in `serviceNames` order, numbered 1..4.
        Stmt st(db, "INSERT INTO [GradingServices] ([GradingServiceName], [WebSite]) VALUES (?, ?)");
        for (int i = 0; i < kServices; ++i) {
            st.Text(1, serviceNames[std::size_t(i)]);
            st.Text(2, Fmt("https://grader%d.example.com/", i + 1));
            if (!st.Step())
                return Fail(db, error, "grading services");
        }
    }
    {
        Stmt st(db, "INSERT INTO [Customers] ([CustomerName], [Email], [City], [Country], [CompanyName]) "
                    "VALUES (?, ?, ?, 'United States', ?)");
        for (int i = 1; i <= kCustomers; ++i) {
            // The initial is 'A' plus 0..25: a draw of 3 gives something like "D. Smith".
            st.Text(1, Fmt("%c. %s", 'A' + rng.Below(26), rng.Pick(kSurnames)));
            st.Text(2, Fmt("buyer%d@example.org", i));
            st.Text(3, rng.Pick(kCities));
            // Every fourth customer gets a company name; the others get an empty string, not NULL.
            st.Text(4, i % 4 == 0 ? Fmt("%s Notes Ltd.", rng.Pick(kSurnames)) : std::string());
            if (!st.Step())
                return Fail(db, error, "customers");
        }
    }
    {
        Stmt st(db, "INSERT INTO [Locations] ([LocationName], [Description]) VALUES (?, ?)");
        for (int i = 1; i <= kLocations; ++i) {
            // i = 1..4 gives "Album 1".."Album 4", i = 5..8 gives "Safe deposit box 1".."4", and i
            // = 9..12 gives "Box A".."Box D".
            locationNames.push_back(i <= 4   ? Fmt("Album %d", i)
                                    : i <= 8 ? Fmt("Safe deposit box %d", i - 4)
                                             : Fmt("Box %c", 'A' + i - 9));
            st.Text(1, locationNames.back());
            // Odd-numbered locations are described as "Top shelf".
            st.Text(2, i % 2 ? "Top shelf" : "");
            if (!st.Step())
                return Fail(db, error, "locations");
        }
    }
    {
        Stmt st(db, "INSERT INTO [Sets] ([Name], [Description]) VALUES (?, ?)");
        for (int i = 1; i <= kSets; ++i) {
            st.Text(1, Fmt("Set %d: %s signatures", i, rng.Pick(kSurnames)));
            // Every third set (i = 3, 6, ...) is "Complete"; the rest are "in progress".
            st.Text(2, i % 3 ? "Type set in progress" : "Complete");
            if (!st.Step())
                return Fail(db, error, "sets");
        }
    }

    // Types.
    std::vector<TypeRow> types;
    types.reserve(std::size_t(o.types));
    {
        // Series Letters, Group, CollectibleType, PictureID, SortColumn, AddedByUser,
        // SortDescending and GradesToShow are fixed literals. The grade mask is the same as the
        // one the value table registers.
        Stmt st(
            db,
            "INSERT INTO [Types] ([TypeID], [YearsPrinted], [Description], [Series Letters], [Group], "
            "[FaceDesign], [BackDesign], [eBayID], [Imprint], [Denomination], [Country], [CollectibleType], "
            "[Keywords], [SearchDescriptions], [Designer], [TypeWeight], [DenomWeight], [PictureID], "
            "[SortColumn], [AddedByUser], [SortDescending], [GradesToShow]) "
            "VALUES (?, ?, ?, '', 0, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, 0, -1, 0, 0, '00111110100')");
        if (!st.ok())
            return Fail(db, error, "types");
        for (int t = 0; t < o.types; ++t) {
            // Changing the number or order of draws in this loop body changes the content of every
            // generated type.
            Rng rng = RowRng("Types", kGenFirstTypeId + t);
            // Country and denomination are drawn as indices; the first year falls in 1900..2020.
            TypeRow row{rng.Below(int(kCountries.size())), rng.Below(int(kDenomValues.size())),
                        rng.Between(1900, 2020)};
            types.push_back(row);
            const Country& c = kCountries[std::size_t(row.country)];
            // A span of 0 prints one year ("1950"); a span of 7 prints "1950-1957".
            const int span = rng.Between(0, 15);
            st.Int(1, kGenFirstTypeId + t);
            st.Text(2, span ? Fmt("%d-%d", row.year, row.year + span) : Fmt("%d", row.year));
            st.Text(3, Fmt("%s %s, Series %d", rng.Pick(kIssuers), rng.Pick(kKinds), row.year));
            st.Text(4, rng.Pick(kPortraits));
            st.Text(5, rng.Pick(kPortraits));
            // About 30 of 100 types get an eBay id from 3400 to 3499.
            st.Text(6, rng.Chance(30) ? Fmt("%d", 3400 + rng.Below(100)) : std::string());
            st.Text(7, rng.Chance(20) ? "Specimen" : "");
            st.Text(8, Fmt("%d %s", kDenomValues[std::size_t(row.denom)], c.unit));
            st.Text(9, c.name);
            st.Text(10, rng.Chance(25) ? Fmt("%s %d banknote", c.name, row.year) : std::string());
            // About 80 of 100 types are searchable by description (-1).
            st.Int(11, rng.Chance(80) ? -1 : 0);
            st.Text(12, rng.Pick(kSurnames));
            // The type weight cycles 0..49 with the type's position.
            st.Int(13, t % 50);
            // The denomination weight is the face value itself, so sorting on it orders the notes
            // by face value.
            st.Int(14, kDenomValues[std::size_t(row.denom)]);
            if (!st.Step())
                return Fail(db, error, "types");
        }
    }

    // Varieties: the first of each type in turn, so that every type has one
    // when there are at least as many varieties as types, the rest at random.
    std::vector<VarietyRow> varieties;
    varieties.reserve(std::size_t(o.varieties));
    {
        Stmt st(
            db,
            "INSERT INTO [Varieties] ([VarietyID], [PictureID], [Design], [ReverseDesign], [AddedByUser], "
            "[Date], [Variety], [QtyPrinted], [SerialNumbers], [City], [GovtSignatures], [BankSignatures], "
            "[Signatures], [Series], [KLNum], [FRNum], [CharterNum], [Rarity], [Bank], [Printer], [CatNum], "
            "[Seal], [Color], [VarietyDenomination], [PickNum], [Type], [State], [UseGraphic], [TypeID]) "
            "VALUES (?, 0, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', "
            "?)");
        if (!st.ok())
            return Fail(db, error, "varieties");
        // With three types, v = 4 gives t = 1 in round 1, so the id is `kGenFirstVarietyId +
        // kGenTypeSpan + 1`. The check in `GenerateCollectionFile` bounds the number of rounds.
        for (int v = 0; v < o.varieties; ++v) {
            // Each type's first variety in turn, then its second ...
            const int t = v % o.types;
            const qint32 id = kGenFirstVarietyId + (v / o.types) * kGenTypeSpan + t;
            Rng rng = RowRng("Varieties", id);
            const TypeRow& tr = types[std::size_t(t)];
            const Country& c = kCountries[std::size_t(tr.country)];
            // Country index 0 is the United States.
            const bool us = tr.country == 0;
            // Both surnames go into the government signatures and the combined signature field, so
            // the two agree.
            const char* s1 = rng.Pick(kSurnames);
            const char* s2 = rng.Pick(kSurnames);
            // A letter of 0 leaves the plain year. Letters 1..7 append 'A'..'G': 1934 with letter
            // 3 gives "1934C".
            const int letter = rng.Below(8);
            const std::string series = letter ? Fmt("%d%c", tr.year, 'A' + letter - 1) : Fmt("%d", tr.year);
            // Only US types can have national bank varieties, about 30 of 100 of them.
            const bool national = us && rng.Chance(30);
            varieties.push_back({id, t});
            st.Int(1, id);
            st.Text(2, rng.Pick(kPortraits));
            st.Text(3, rng.Pick(kPortraits));
            st.Text(4, Fmt("%d", tr.year));
            // The second chance is drawn only when the first fails, so the number of draws per row
            // varies.
            st.Text(5, rng.Chance(15) ? "Star note" : rng.Chance(10) ? "Mule" : "");
            // The quantity printed is a multiple of 1000, from 10,000 to 99,999,000.
            st.Text(6, Fmt("%d", 1000 * rng.Between(10, 99999)));
            st.Text(7, Fmt("A%08dA - A%08dA", 1, rng.Between(100000, 99999999)));
            st.Text(8, national ? rng.Pick(kCities) : "");
            st.Text(9, Fmt("%s / %s", s1, s2));
            st.Text(10, national
                            ? Fmt("%s, Cashier / %s, President", rng.Pick(kSurnames), rng.Pick(kSurnames))
                            : std::string());
            st.Text(11, Fmt("%s-%s", s1, s2));
            st.Text(12, series);
            st.Text(13, rng.Chance(40) ? Fmt("%d", rng.Between(1, 3000)) : std::string());
            // About every tenth variety has no FR number: a blank, as the program's
            // clean-up at the open leaves one that had none.
            if (rng.Below(10) == 9)
                st.Text(14, " ");
            else
                st.Text(14,
                        us ? Fmt("%d%s", 1000 + (id % 2000), rng.Chance(10) ? "*" : "") : std::string(" "));
            st.Text(15, national ? Fmt("%d", rng.Between(1, 14320)) : std::string());
            st.Text(16, Fmt("R-%d", rng.Between(1, 7)));
            st.Text(17, national ? Fmt("The First National Bank of %s", rng.Pick(kCities)) : std::string());
            st.Text(18, rng.Pick(kPrinters));
            st.Text(19, rng.Chance(20) ? Fmt("SC-%d", rng.Between(1, 999)) : std::string());
            const char* seal = rng.Pick(kSeals);
            st.Text(20, seal);
            // The seal colour is also stored as the note colour.
            st.Text(21, seal);
            st.Text(22, Fmt("%d %s", kDenomValues[std::size_t(tr.denom)], c.unit));
            // Only varieties of other countries get a pick number, such as "P-57b".
            st.Text(23, us ? std::string() : Fmt("P-%d%c", rng.Between(1, 400), 'a' + rng.Below(4)));
            st.Text(24, national ? "National Bank Note" : rng.Pick(kKinds));
            st.Text(25, national ? rng.Pick(kStates) : "");
            st.Int(26, kGenFirstTypeId + t);
            if (!st.Step())
                return Fail(db, error, "varieties");
        }
    }

    // The generated value table with a price per grade for every generated
    // variety.
    if (o.withValueTable && !varieties.empty()) {
        QByteArray ddl;
        {
            sqlite3_stmt* q = nullptr;
            // Reads the template table's CREATE text and renames it to make the generated table
            // with the same columns. The schema must write the name exactly as "[ValueTemplate]";
            // otherwise nothing is replaced and the CREATE fails because that table exists.
            sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE name = 'ValueTemplate'", -1, &q,
                               nullptr);
            if (q && sqlite3_step(q) == SQLITE_ROW)
                ddl = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
            sqlite3_finalize(q);
        }
        if (ddl.isEmpty())
            return Fail(db, error, "value template");
        const QByteArray table = QByteArray("[") + kGenValueTable + "]";
        ddl.replace("[ValueTemplate]", table);
        // The script adds a unique index on the variety id and registers the table in ValueTables
        // with the same grade mask as the types.
        ddl += "; CREATE UNIQUE INDEX [" + QByteArray(kGenValueTable) + ".PrimaryKey] ON " + table +
               " ([VarietyID]);"
               "INSERT INTO [ValueTables] ([TableID], [Name], [Description], [Author], [GradeMask], "
               "[TableName]) VALUES (" +
               QByteArray::number(kGenValueTableId) +
               ", 'Generated values', 'Generated test prices, not market data', '', '00111110100', '" +
               kGenValueTable + "');";
        if (!ExecScript(db, ddl, error))
            return false;
        // The value table id is written into the SQL text rather than bound.
        const QByteArray insert = "INSERT INTO " + table +
                                  " ([TypeID], [VarietyID], [ValueID], [ValueTableID], [POOR], [FAIR], [G], "
                                  "[VG], [F], [VF], [EF], [AU], [UNC], [CH CU], [GEM CU]) VALUES (?, ?, ?, " +
                                  QByteArray::number(kGenValueTableId) + ", ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        Stmt st(db, insert.constData());
        // Each grade's price as a percentage of the base. With a base of 1000 cents, POOR is 400
        // cents (stored 40000) and GEM CU is 14000 cents.
        constexpr std::array<int, 11> factor = {40, 60, 100, 130, 170, 240, 350, 480, 700, 900, 1400};
        for (const VarietyRow& v : varieties) {
            // Prices depend on the variety id alone.
            Rng rng = RowRng("Values", v.id);
            // The base is 1.00 to 200.00.
            const qint64 base = rng.Between(100, 20000); // cents
            st.Int(1, kGenFirstTypeId + v.type);
            st.Int(2, v.id);
            // The value id is the same as the variety id.
            st.Int(3, v.id);
            for (int g = 0; g < 11; ++g) {
                // POOR and FAIR are each left NULL about half the time; the chance is drawn only
                // for those two grades.
                if (g < 2 && rng.Chance(50))
                    st.Null(4 + g);
                else
                    st.Money(4 + g, base * factor[std::size_t(g)] / 100);
            }
            if (!st.Step())
                return Fail(db, error, "value table");
        }
    }

    // Notes.
    if (o.notes > 0 && varieties.empty()) {
        // Notes pick their varieties from the generated list, so an empty list cannot hold notes.
        if (error)
            *error = QStringLiteral("notes need at least one variety");
        return false;
    }
    // The numbered parameters let ?8 fill both Serial Number and SerialNumber1. ImportOldID is 0
    // and both bitmaps are NULL.
    Stmt st(
        db,
        "INSERT INTO [My Collection] ([Defects], [Quantity], [Comments], [Date Purchased], [Current Value], "
        "[Amount Paid], [Location], [Serial Number], [Grading Service], [Dealer], [Date Sold], [Sold To], "
        "[Sold For], [Want], [ImportOldID], [Profit], [AskingPrice], [CharterNumber], [CatalogNumber], "
        "[Grade], "
        "[UDF1], [UDF2], [Status], [Signature1], [Signature2], [BarCode], [SerialNumber2], [Sell], "
        "[Show Sell Info], [Show Buy Info], [VarietyID], [TypeID], [GradingServiceId], [SetId], [SetId2], "
        "[UserValue], [SetId3], [CustomerId], [LocationId], [DealerId], [CollectionId], [ShortDesc], "
        "[Bitmap], "
        "[Bitmap2], [NationalCity], [NationalBank], [NationalState], [SerialNumber1]) VALUES "
        "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, 0, ?15, ?16, ?17, ?18, ?19, ?20, ?21, "
        "?22, "
        "?23, ?24, ?25, ?26, ?27, ?28, ?29, ?30, ?31, ?32, ?33, ?34, ?35, ?36, ?37, ?38, ?39, ?40, ?41, "
        "NULL, "
        "NULL, ?42, ?43, ?44, ?8)");
    if (!st.ok())
        return Fail(db, error, "notes");
    // Collection ids follow kGenCollections: 1 trash, 2 want list, 3.. others.
    constexpr int kCollections = int(sizeof kGenCollections / sizeof kGenCollections[0]);
    for (int n = 0; n < o.notes; ++n) {
        // Each note picks a generated variety at random from the file's generator.
        const VarietyRow& v = varieties[std::size_t(rng.Below(int(varieties.size())))];
        const TypeRow& tr = types[std::size_t(v.type)];
        const bool us = tr.country == 0;
        const int roll = rng.Below(100);
        // roll 0..1 puts the note in collection 1 and 2..6 in the want list (2). 7..66 go to
        // collection 3. 67..99 spread over collections 4..kCollections: with six collections, `4 +
        // Below(3)` gives 4, 5 or 6.
        const int collection = roll < 2 ? 1 : roll < 7 ? 2 : roll < 67 ? 3 : 4 + rng.Below(kCollections - 3);
        const bool want = collection == 2;
        // Wanted notes are never sold.
        const bool sold = !want && rng.Chance(10);
        const bool graded = rng.Chance(30);
        const qint64 paid = want ? 0 : rng.Between(100, 250000);
        // The value lies between half and double what was paid: paid 1000 gives 500..2000 cents.
        const qint64 value = paid + rng.Between(-paid / 2, paid);
        const int bought = rng.Between(kDay1990, kDay2024);
        const int dealer = rng.Between(1, o.dealers);
        const int location = rng.Between(1, kLocations);
        const int service = rng.Between(1, kServices);
        // A letter A..L, eight zero-padded digits and a letter A..Z, for example "C00012345K".
        const std::string serial =
            Fmt("%c%08d%c", 'A' + rng.Below(12), rng.Below(100000000), 'A' + rng.Below(26));

        st.Text(1, rng.Chance(15) ? rng.Pick(kDefects) : "");
        st.Int(2, rng.Chance(90) ? 1 : rng.Between(2, 5));
        st.Text(3, rng.Chance(20) ? rng.Pick(kComments) : "");
        // Wanted notes have no purchase date.
        if (want)
            st.Null(4);
        else
            st.Real(4, double(bought));
        st.Money(5, value);
        st.Money(6, paid);
        // The location name and the location id bound later both come from `location`, so they
        // name the same row.
        st.Text(7, locationNames[std::size_t(location - 1)]);
        st.Text(8, serial);
        st.Text(9, graded ? serviceNames[std::size_t(service - 1)] : "");
        st.Text(10, dealerNames[std::size_t(dealer - 1)]);
        // A sold note is sold after it was bought, for the value give or take a quarter. The
        // profit is that price minus what was paid: paid 1000 and sold for 1700 gives 700 cents.
        if (sold) {
            const qint64 soldFor = value + rng.Between(-value / 4, value / 4);
            st.Real(11, double(rng.Between(bought, kDay2024)));
            st.Text(12, Fmt("%c. %s", 'A' + rng.Below(26), rng.Pick(kSurnames)));
            st.Money(13, soldFor);
            st.Money(15, soldFor - paid);
        } else {
            st.Null(11);
            st.Text(12, "");
            st.Null(13);
            st.Null(15);
        }
        st.Int(14, want ? -1 : 0);
        // About 8 of 100 notes kept in the collection are for sale, asking the value plus a fifth:
        // 1500 gives 1800 cents.
        const bool forSale = !sold && !want && rng.Chance(8);
        if (forSale)
            st.Money(16, value + value / 5);
        else
            st.Null(16);
        st.Text(17, us && rng.Chance(20) ? Fmt("%d", rng.Between(1, 14320)) : std::string());
        st.Text(18, rng.Chance(10) ? Fmt("MC-%d", n + 1) : std::string());
        st.Text(19, kGrades[std::size_t(rng.Below(11))]);
        st.Text(20, rng.Chance(5) ? "Signed by designer" : "");
        st.Text(21, rng.Chance(5) ? "Low serial" : "");
        // The status follows the flags above; only a note that is neither wanted, sold nor for
        // sale gets a random status.
        st.Text(22, want ? "Wanted" : sold ? "Sold" : forSale ? "For Sale" : rng.Pick(kStatuses));
        st.Text(23, rng.Pick(kSurnames));
        st.Text(24, rng.Pick(kSurnames));
        // Twelve zero-padded digits taken from `Next()` modulo 10^12.
        st.Text(25, rng.Chance(10) ? Fmt("%012lld", static_cast<long long>(rng.Next() % 1000000000000ull))
                                   : std::string());
        st.Text(26, rng.Chance(5) ? Fmt("%c%08d%c", 'B', rng.Below(100000000), '*') : std::string());
        st.Int(27, forSale ? -1 : 0);
        st.Int(28, sold ? -1 : 0);
        // Buy information is shown for every note except wanted ones.
        st.Int(29, want ? 0 : -1);
        st.Int(30, v.id);
        st.Int(31, kGenFirstTypeId + v.type);
        // An ungraded note stores service 0 beside its empty service name.
        st.Int(32, graded ? service : 0);
        // A set id of 0 means the note is in no set.
        st.Int(33, rng.Chance(10) ? rng.Between(1, kSets) : 0);
        st.Int(34, rng.Chance(3) ? rng.Between(1, kSets) : 0);
        st.Int(35, rng.Chance(5) ? -1 : 0);
        st.Int(36, 0);
        st.Int(37, sold ? rng.Between(1, kCustomers) : 0);
        st.Int(38, location);
        st.Int(39, dealer);
        st.Int(40, collection);
        // The grade in the short description is a separate draw, so it can differ from the Grade
        // column.
        st.Text(41, Fmt("%d %s %s", kDenomValues[std::size_t(tr.denom)],
                        kCountries[std::size_t(tr.country)].unit, rng.Pick(kGrades)));
        // The note's national bank fields are drawn anew and do not follow its variety's.
        const bool national = us && rng.Chance(10);
        st.Text(42, national ? rng.Pick(kCities) : "");
        st.Text(43, national ? Fmt("The First National Bank of %s", rng.Pick(kCities)) : std::string());
        st.Text(44, national ? rng.Pick(kStates) : "");
        if (!st.Step())
            return Fail(db, error, "notes");
    }
    return true;
}

} // namespace

// Checks the counts, then builds the file. On failure it returns false with a message in `error`
// when one is given.
bool GenerateCollectionFile(const QString& path, const GenOptions& options, QString* error)
{
    // Types and varieties must number at least one because the variety loop divides by the type
    // count and the notes pick from the varieties.
    if (options.notes < 0 || options.types < 1 || options.varieties < 1) {
        if (error)
            *error = QStringLiteral("need at least one type and one variety, and no negative counts");
        return false;
    }
    // The varieties' ids stay below the user-made ones.
    if (options.types > kGenMaxTypes || options.varieties / options.types >= kGenMaxVarietiesPerType) {
        if (error)
            *error = QStringLiteral("at most %1 types and fewer than %2 varieties a type")
                         .arg(kGenMaxTypes)
                         .arg(kGenMaxVarietiesPerType);
        return false;
    }
    sqlite3* db = OpenNewFile(path, error);
    if (!db)
        return false;
    // A generated file is thrown away when the run fails, so durability
    // during the build does not matter; speed does.
    ExecScript(db, "PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY;", nullptr);
    // `WriteCollectionSchema` commits the schema and starter rows itself. The generated rows then
    // go in a second transaction.
    bool ok = WriteCollectionSchema(db, true, options.password, error) && ExecScript(db, "BEGIN", error);
    if (ok) {
        ok = Generate(db, options, error);
        // A rollback's own error is dropped so it does not replace the message `Generate` left.
        ExecScript(db, ok ? "COMMIT" : "ROLLBACK", ok ? error : nullptr);
    }
    sqlite3_close(db);
    // A failed run leaves no file behind.
    if (!ok)
        QFile::remove(path);
    return ok;
}

} // namespace tools
