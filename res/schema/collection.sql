-- The indexes of a Marrowdale collection file (QUILLDB.MDB) and the saved
-- queries' table. The program's tables and their columns are declared in
-- res/schema/storedfields.cpp, which writes their CREATE TABLE statements
-- before this script.
--
-- Declared types keep the Jet type names so that the DAO layer can report
-- the Jet field type of every column:
--   AutoNumber INTEGER PRIMARY KEY AUTOINCREMENT, Long INTEGER4,
--   Integer SMALLINT, Byte BYTE, Single SINGLE, Double DOUBLE,
--   Currency CURRENCY (an integer count of ten-thousandths: 12.5 is 125000),
--   Date/Time DATETIME (OLE date serial),
--   Text(n) TEXT(n) COLLATE JETTEXT, Memo LONGTEXT COLLATE JETTEXT (JETTEXT,
--   registered by the DAO layer, ignores the case of every letter),
--   Yes/No YESNO NOT NULL DEFAULT 0 (0 / -1), OLE object LONGBINARY.
-- The file is in storage version 1 (PRAGMA user_version), which the tools
-- that write it set.
-- Jet index X of table T is the SQLite index "T.X".

-- The notes.
CREATE UNIQUE INDEX [My Collection.PrimaryKey] ON [My Collection] ([ID]);
CREATE INDEX [My Collection.CollectionId] ON [My Collection] ([CollectionId]);
CREATE INDEX [My Collection.TypeID] ON [My Collection] ([TypeID]);
CREATE INDEX [My Collection.VarietyID] ON [My Collection] ([VarietyID]);
-- One index led by each column a notes list sorts on by default, named
-- "T.By <column>": a sort reads the notes in its order through it (ended by
-- the rowid, as every sort of the list is) and shows its first rows before
-- the rest are read. A file written before one of them is not refused for
-- its lack (nor for an older make of one): the program makes it when the
-- file opens. Where the notes of one collection (the want list) share the
-- first values of the column, the collection follows the column, so that a
-- sort of another folder passes over them in the index alone. Apply Values,
-- which rewrites Current Value in every note, makes its index again after
-- the rewrite rather than keeping it up note by note.
CREATE INDEX [My Collection.By Grade] ON [My Collection] ([Grade]);
CREATE INDEX [My Collection.By Quantity] ON [My Collection] ([Quantity]);
CREATE INDEX [My Collection.By Serial Number] ON [My Collection] ([Serial Number]);
CREATE INDEX [My Collection.By Date Purchased] ON [My Collection] ([Date Purchased], [CollectionId]);
CREATE INDEX [My Collection.By Amount Paid] ON [My Collection] ([Amount Paid], [CollectionId]);
CREATE INDEX [My Collection.By Current Value] ON [My Collection] ([Current Value], [CollectionId]);
CREATE INDEX [My Collection.By Profit] ON [My Collection] ([Profit]);
CREATE INDEX [My Collection.By Dealer] ON [My Collection] ([Dealer]);
CREATE INDEX [My Collection.By Grading Service] ON [My Collection] ([Grading Service]);
CREATE INDEX [My Collection.By Location] ON [My Collection] ([Location]);
CREATE INDEX [My Collection.By Status] ON [My Collection] ([Status]);
CREATE INDEX [My Collection.By Date Sold] ON [My Collection] ([Date Sold]);
CREATE INDEX [My Collection.By Sold To] ON [My Collection] ([Sold To]);
CREATE INDEX [My Collection.By Sold For] ON [My Collection] ([Sold For]);

-- Template of the notes table (the old one-table-per-collection layout);
-- never merged from another file.
CREATE UNIQUE INDEX [CollectionTemplate.PrimaryKey] ON [CollectionTemplate] ([ID]);

-- The user's collections. Type 666 is the trash can, 7777 the want list.
CREATE UNIQUE INDEX [Collections.PrimaryKey] ON [Collections] ([CollectionID]);

-- Note types. TypeID is given by the program (catalogue ids below 9000000,
-- user ids above).
CREATE UNIQUE INDEX [Types.PrimaryKey] ON [Types] ([TypeID]);
CREATE INDEX [Types.Country] ON [Types] ([Country], [Denomination]);
CREATE INDEX [Types.By Denomination] ON [Types] ([Denomination]);
CREATE INDEX [Types.By Description] ON [Types] ([Description]);

-- Varieties.
CREATE UNIQUE INDEX [Varieties.PrimaryKey] ON [Varieties] ([VarietyID]);
CREATE INDEX [Varieties.FRNum] ON [Varieties] ([FRNum]);
CREATE INDEX [Varieties.KLNum] ON [Varieties] ([KLNum]);
CREATE INDEX [Varieties.TypeID] ON [Varieties] ([TypeID]);
CREATE INDEX [Varieties.By Series] ON [Varieties] ([Series]);
CREATE INDEX [Varieties.By GovtSignatures] ON [Varieties] ([GovtSignatures]);
CREATE INDEX [Varieties.By QtyPrinted] ON [Varieties] ([QtyPrinted]);
CREATE INDEX [Varieties.By Variety] ON [Varieties] ([Variety]);

-- The list of value tables; each names its price table ("MDVal~" + TableID).
CREATE UNIQUE INDEX [ValueTables.PrimaryKey] ON [ValueTables] ([TableID]);

-- The layout of every price table: one row per variety, one price per grade.
-- A new value table is a copy of this template (columns, rows, indexes).
CREATE UNIQUE INDEX [ValueTemplate.PrimaryKey] ON [ValueTemplate] ([VarietyID]);

-- Reference lists.
CREATE UNIQUE INDEX [Customers.PrimaryKey] ON [Customers] ([CustomerID]);

CREATE UNIQUE INDEX [Dealers.PrimaryKey] ON [Dealers] ([DealerId]);

CREATE UNIQUE INDEX [GradingServices.PrimaryKey] ON [GradingServices] ([GradingServiceID]);

CREATE UNIQUE INDEX [Locations.PrimaryKey] ON [Locations] ([LocationId]);

CREATE UNIQUE INDEX [Sets.PrimaryKey] ON [Sets] ([NameId]);

-- The US national bank directory, one row per charter; read only.
CREATE UNIQUE INDEX [NationalData.PrimaryKey] ON [NationalData] ([CharterNumber]);

-- Files attached to notes, types, varieties and list records, and the dated
-- cost entries of a note; shaped as the schema upgrade creates them.
CREATE UNIQUE INDEX [Attachments.PrimaryKey] ON [Attachments] ([ItemID]);
CREATE INDEX [Attachments.ParentItemID] ON [Attachments] ([ParentItemID]);

CREATE UNIQUE INDEX [NotebookItems.PrimaryKey] ON [NotebookItems] ([ItemID]);
CREATE INDEX [NotebookItems.ParentItemID] ON [NotebookItems] ([ParentItemID]);

-- Types shown expanded in the collections tree between runs.

-- Saved queries: name and Jet SQL text, kept verbatim, and a stable id that
-- the query's attachments (type 8) hang from.
CREATE TABLE [MSysQueryDefs] (
  [Name] TEXT(64) COLLATE JETTEXT PRIMARY KEY,
  [SQL] LONGTEXT COLLATE JETTEXT,
  [Id] INTEGER4
);
