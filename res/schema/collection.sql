-- The tables of a Marrowdale collection file (QUILLDB.MDB).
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

-- The notes: the 48 columns that the notes record set binds, in its binding
-- order, then SerialNumber1. The schema check counts exactly 49 columns.
CREATE TABLE [My Collection] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [Defects] TEXT(255) COLLATE JETTEXT,
  [Quantity] INTEGER4,
  [Comments] LONGTEXT COLLATE JETTEXT,
  [Date Purchased] DATETIME,
  [Current Value] CURRENCY,
  [Amount Paid] CURRENCY,
  [Location] TEXT(255) COLLATE JETTEXT,
  [Serial Number] TEXT(255) COLLATE JETTEXT,
  [Grading Service] TEXT(255) COLLATE JETTEXT,
  [Dealer] TEXT(255) COLLATE JETTEXT,
  [Date Sold] DATETIME,
  [Sold To] TEXT(255) COLLATE JETTEXT,
  [Sold For] CURRENCY,
  [Want] YESNO NOT NULL DEFAULT 0,
  [ImportOldID] INTEGER4,
  [Profit] CURRENCY,
  [AskingPrice] CURRENCY,
  [CharterNumber] TEXT(255) COLLATE JETTEXT,
  [CatalogNumber] TEXT(255) COLLATE JETTEXT,
  [Grade] TEXT(255) COLLATE JETTEXT,
  [UDF1] TEXT(255) COLLATE JETTEXT,
  [UDF2] TEXT(255) COLLATE JETTEXT,
  [Status] TEXT(255) COLLATE JETTEXT,
  [Signature1] TEXT(255) COLLATE JETTEXT,
  [Signature2] TEXT(255) COLLATE JETTEXT,
  [BarCode] TEXT(50) COLLATE JETTEXT,
  [SerialNumber2] TEXT(255) COLLATE JETTEXT,
  [Sell] YESNO NOT NULL DEFAULT 0,
  [Show Sell Info] YESNO NOT NULL DEFAULT 0,
  [Show Buy Info] YESNO NOT NULL DEFAULT 0,
  [VarietyID] INTEGER4,
  [TypeID] INTEGER4,
  [GradingServiceId] INTEGER4,
  [SetId] INTEGER4,
  [SetId2] INTEGER4,
  [UserValue] YESNO NOT NULL DEFAULT 0,
  [SetId3] INTEGER4,
  [CustomerId] INTEGER4,
  [LocationId] INTEGER4,
  [DealerId] INTEGER4,
  [CollectionId] INTEGER4,
  [ShortDesc] TEXT(100) COLLATE JETTEXT,
  [Bitmap] LONGBINARY,
  [Bitmap2] LONGBINARY,
  [NationalCity] TEXT(255) COLLATE JETTEXT,
  [NationalBank] TEXT(255) COLLATE JETTEXT,
  [NationalState] TEXT(255) COLLATE JETTEXT,
  [SerialNumber1] TEXT(255) COLLATE JETTEXT
);
CREATE UNIQUE INDEX [My Collection.PrimaryKey] ON [My Collection] ([ID]);
CREATE INDEX [My Collection.CollectionId] ON [My Collection] ([CollectionId]);
CREATE INDEX [My Collection.TypeID] ON [My Collection] ([TypeID]);
CREATE INDEX [My Collection.VarietyID] ON [My Collection] ([VarietyID]);

-- Template of the notes table (the old one-table-per-collection layout);
-- never merged from another file.
CREATE TABLE [CollectionTemplate] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [Defects] TEXT(255) COLLATE JETTEXT,
  [Quantity] INTEGER4,
  [Comments] LONGTEXT COLLATE JETTEXT,
  [Date Purchased] DATETIME,
  [Current Value] CURRENCY,
  [Amount Paid] CURRENCY,
  [Location] TEXT(255) COLLATE JETTEXT,
  [Serial Number] TEXT(255) COLLATE JETTEXT,
  [Grading Service] TEXT(255) COLLATE JETTEXT,
  [Dealer] TEXT(255) COLLATE JETTEXT,
  [Date Sold] DATETIME,
  [Sold To] TEXT(255) COLLATE JETTEXT,
  [Sold For] CURRENCY,
  [Want] YESNO NOT NULL DEFAULT 0,
  [ImportOldID] INTEGER4,
  [Profit] CURRENCY,
  [AskingPrice] CURRENCY,
  [CharterNumber] TEXT(255) COLLATE JETTEXT,
  [CatalogNumber] TEXT(255) COLLATE JETTEXT,
  [Grade] TEXT(255) COLLATE JETTEXT,
  [UDF1] TEXT(255) COLLATE JETTEXT,
  [UDF2] TEXT(255) COLLATE JETTEXT,
  [Status] TEXT(255) COLLATE JETTEXT,
  [Signature1] TEXT(255) COLLATE JETTEXT,
  [Signature2] TEXT(255) COLLATE JETTEXT,
  [BarCode] TEXT(50) COLLATE JETTEXT,
  [SerialNumber2] TEXT(255) COLLATE JETTEXT,
  [Sell] YESNO NOT NULL DEFAULT 0,
  [Show Sell Info] YESNO NOT NULL DEFAULT 0,
  [Show Buy Info] YESNO NOT NULL DEFAULT 0,
  [VarietyID] INTEGER4,
  [TypeID] INTEGER4,
  [GradingServiceId] INTEGER4,
  [SetId] INTEGER4,
  [SetId2] INTEGER4,
  [UserValue] YESNO NOT NULL DEFAULT 0,
  [SetId3] INTEGER4,
  [CustomerId] INTEGER4,
  [LocationId] INTEGER4,
  [DealerId] INTEGER4,
  [CollectionId] INTEGER4,
  [ShortDesc] TEXT(100) COLLATE JETTEXT,
  [Bitmap] LONGBINARY,
  [Bitmap2] LONGBINARY,
  [NationalCity] TEXT(255) COLLATE JETTEXT,
  [NationalBank] TEXT(255) COLLATE JETTEXT,
  [NationalState] TEXT(255) COLLATE JETTEXT,
  [SerialNumber1] TEXT(255) COLLATE JETTEXT
);
CREATE UNIQUE INDEX [CollectionTemplate.PrimaryKey] ON [CollectionTemplate] ([ID]);

-- The user's collections. Type 666 is the trash can, 7777 the want list.
CREATE TABLE [Collections] (
  [CollectionID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [Name] TEXT(255) COLLATE JETTEXT,
  [Type] INTEGER4,
  [DateCreated] DATETIME,
  [Author] TEXT(255) COLLATE JETTEXT,
  [Comments] TEXT(255) COLLATE JETTEXT
);
CREATE UNIQUE INDEX [Collections.PrimaryKey] ON [Collections] ([CollectionID]);

-- Note types, in the binding order of the types record set. TypeID is given
-- by the program (catalogue ids below 9000000, user ids above).
CREATE TABLE [Types] (
  [TypeID] INTEGER4 NOT NULL,
  [YearsPrinted] TEXT(255) COLLATE JETTEXT,
  [Description] TEXT(255) COLLATE JETTEXT,
  [Series Letters] TEXT(255) COLLATE JETTEXT,
  [Group] INTEGER4,
  [FaceDesign] TEXT(255) COLLATE JETTEXT,
  [BackDesign] TEXT(255) COLLATE JETTEXT,
  [eBayID] TEXT(50) COLLATE JETTEXT,
  [Imprint] TEXT(255) COLLATE JETTEXT,
  [Denomination] TEXT(255) COLLATE JETTEXT,
  [Country] TEXT(255) COLLATE JETTEXT,
  [CollectibleType] INTEGER4,
  [Keywords] TEXT(255) COLLATE JETTEXT,
  [SearchDescriptions] YESNO NOT NULL DEFAULT 0,
  [Designer] TEXT(255) COLLATE JETTEXT,
  [TypeWeight] INTEGER4,
  [DenomWeight] INTEGER4,
  [PictureID] INTEGER4,
  [SortColumn] INTEGER4,
  [AddedByUser] YESNO NOT NULL DEFAULT 0,
  [SortDescending] YESNO NOT NULL DEFAULT 0,
  [GradesToShow] TEXT(255) COLLATE JETTEXT,
  [ColumnsToShow] LONGBINARY
);
CREATE UNIQUE INDEX [Types.PrimaryKey] ON [Types] ([TypeID]);
CREATE INDEX [Types.Country] ON [Types] ([Country], [Denomination]);

-- Varieties, in the binding order of the varieties record set, then
-- CriswellNum (a catalogue number the import never overwrites).
CREATE TABLE [Varieties] (
  [VarietyID] INTEGER4 NOT NULL,
  [PictureID] INTEGER4,
  [Design] TEXT(50) COLLATE JETTEXT,
  [ReverseDesign] TEXT(50) COLLATE JETTEXT,
  [AddedByUser] YESNO NOT NULL DEFAULT 0,
  [Date] TEXT(255) COLLATE JETTEXT,
  [Variety] TEXT(255) COLLATE JETTEXT,
  [QtyPrinted] TEXT(255) COLLATE JETTEXT,
  [SerialNumbers] TEXT(255) COLLATE JETTEXT,
  [City] TEXT(255) COLLATE JETTEXT,
  [GovtSignatures] TEXT(255) COLLATE JETTEXT,
  [BankSignatures] TEXT(255) COLLATE JETTEXT,
  [Signatures] TEXT(255) COLLATE JETTEXT,
  [Series] TEXT(255) COLLATE JETTEXT,
  [KLNum] TEXT(255) COLLATE JETTEXT,
  [FRNum] TEXT(255) COLLATE JETTEXT,
  [CharterNum] TEXT(255) COLLATE JETTEXT,
  [Rarity] TEXT(255) COLLATE JETTEXT,
  [Bank] TEXT(255) COLLATE JETTEXT,
  [Printer] TEXT(255) COLLATE JETTEXT,
  [CatNum] TEXT(255) COLLATE JETTEXT,
  [Seal] TEXT(255) COLLATE JETTEXT,
  [Color] TEXT(255) COLLATE JETTEXT,
  [VarietyDenomination] TEXT(255) COLLATE JETTEXT,
  [PickNum] TEXT(255) COLLATE JETTEXT,
  [Type] TEXT(255) COLLATE JETTEXT,
  [State] TEXT(255) COLLATE JETTEXT,
  [UseGraphic] TEXT(255) COLLATE JETTEXT,
  [TypeID] INTEGER4,
  [CriswellNum] TEXT(255) COLLATE JETTEXT
);
CREATE UNIQUE INDEX [Varieties.PrimaryKey] ON [Varieties] ([VarietyID]);
CREATE INDEX [Varieties.FRNum] ON [Varieties] ([FRNum]);
CREATE INDEX [Varieties.KLNum] ON [Varieties] ([KLNum]);
CREATE INDEX [Varieties.TypeID] ON [Varieties] ([TypeID]);

-- The list of value tables; each names its price table ("MDVal~" + TableID).
CREATE TABLE [ValueTables] (
  [TableID] INTEGER4 NOT NULL,
  [Name] TEXT(255) COLLATE JETTEXT,
  [Description] TEXT(255) COLLATE JETTEXT,
  [Author] TEXT(255) COLLATE JETTEXT,
  [LastUpdated] DATETIME,
  [GradeMask] TEXT(255) COLLATE JETTEXT,
  [TableName] TEXT(255) COLLATE JETTEXT
);
CREATE UNIQUE INDEX [ValueTables.PrimaryKey] ON [ValueTables] ([TableID]);

-- The layout of every price table: one row per variety, one price per grade.
-- A new value table is a copy of this template (columns, rows, indexes).
CREATE TABLE [ValueTemplate] (
  [TypeID] INTEGER4,
  [VarietyID] INTEGER4 NOT NULL,
  [ValueID] INTEGER4,
  [ValueTableID] INTEGER4,
  [POOR] CURRENCY,
  [FAIR] CURRENCY,
  [G] CURRENCY,
  [VG] CURRENCY,
  [F] CURRENCY,
  [VF] CURRENCY,
  [EF] CURRENCY,
  [AU] CURRENCY,
  [UNC] CURRENCY,
  [CH CU] CURRENCY,
  [GEM CU] CURRENCY
);
CREATE UNIQUE INDEX [ValueTemplate.PrimaryKey] ON [ValueTemplate] ([VarietyID]);

-- Reference lists.
CREATE TABLE [Customers] (
  [CustomerID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [CustomerName] TEXT(50) COLLATE JETTEXT,
  [Email] TEXT(255) COLLATE JETTEXT,
  [City] TEXT(255) COLLATE JETTEXT,
  [PostalCode] TEXT(255) COLLATE JETTEXT,
  [Country] TEXT(255) COLLATE JETTEXT,
  [Address] TEXT(255) COLLATE JETTEXT,
  [CompanyName] TEXT(255) COLLATE JETTEXT,
  [ContactTitle] TEXT(255) COLLATE JETTEXT,
  [Region] TEXT(255) COLLATE JETTEXT,
  [Phone] TEXT(255) COLLATE JETTEXT,
  [Fax] TEXT(255) COLLATE JETTEXT,
  [ContactName] TEXT(255) COLLATE JETTEXT,
  [Email2] TEXT(255) COLLATE JETTEXT,
  [WebSite] TEXT(255) COLLATE JETTEXT,
  [Image] LONGBINARY,
  [Notes] LONGTEXT COLLATE JETTEXT
);
CREATE UNIQUE INDEX [Customers.PrimaryKey] ON [Customers] ([CustomerID]);

CREATE TABLE [Dealers] (
  [DealerId] INTEGER PRIMARY KEY AUTOINCREMENT,
  [DealerName] TEXT(50) COLLATE JETTEXT,
  [WebSite] TEXT(255) COLLATE JETTEXT,
  [SalesEmail] TEXT(255) COLLATE JETTEXT,
  [TechSupportEmail] TEXT(255) COLLATE JETTEXT,
  [Phone] TEXT(255) COLLATE JETTEXT,
  [PostalCode] TEXT(255) COLLATE JETTEXT,
  [Region] TEXT(255) COLLATE JETTEXT,
  [Fax] TEXT(255) COLLATE JETTEXT,
  [Country] TEXT(255) COLLATE JETTEXT,
  [ContactTitle] TEXT(255) COLLATE JETTEXT,
  [ContactName] TEXT(255) COLLATE JETTEXT,
  [Address] TEXT(255) COLLATE JETTEXT,
  [City] TEXT(255) COLLATE JETTEXT,
  [Image] LONGBINARY,
  [Notes] LONGTEXT COLLATE JETTEXT
);
CREATE UNIQUE INDEX [Dealers.PrimaryKey] ON [Dealers] ([DealerId]);

CREATE TABLE [GradingServices] (
  [GradingServiceID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [GradingServiceName] TEXT(50) COLLATE JETTEXT,
  [WebSite] TEXT(255) COLLATE JETTEXT,
  [SalesEmail] TEXT(255) COLLATE JETTEXT,
  [TechSupportEmail] TEXT(255) COLLATE JETTEXT,
  [Phone] TEXT(255) COLLATE JETTEXT,
  [ContactName] TEXT(255) COLLATE JETTEXT,
  [ContactTitle] TEXT(255) COLLATE JETTEXT,
  [Address] TEXT(255) COLLATE JETTEXT,
  [City] TEXT(255) COLLATE JETTEXT,
  [Region] TEXT(255) COLLATE JETTEXT,
  [PostalCode] TEXT(255) COLLATE JETTEXT,
  [Country] TEXT(255) COLLATE JETTEXT,
  [Fax] TEXT(255) COLLATE JETTEXT,
  [Notes] LONGTEXT COLLATE JETTEXT,
  [Image] LONGBINARY
);
CREATE UNIQUE INDEX [GradingServices.PrimaryKey] ON [GradingServices] ([GradingServiceID]);

CREATE TABLE [Locations] (
  [LocationId] INTEGER PRIMARY KEY AUTOINCREMENT,
  [LocationName] TEXT(255) COLLATE JETTEXT,
  [Description] TEXT(255) COLLATE JETTEXT
);
CREATE UNIQUE INDEX [Locations.PrimaryKey] ON [Locations] ([LocationId]);

CREATE TABLE [Sets] (
  [NameId] INTEGER PRIMARY KEY AUTOINCREMENT,
  [Name] TEXT(255) COLLATE JETTEXT,
  [Description] TEXT(255) COLLATE JETTEXT
);
CREATE UNIQUE INDEX [Sets.PrimaryKey] ON [Sets] ([NameId]);

-- The US national bank directory, one row per charter; read only.
CREATE TABLE [NationalData] (
  [CharterNumber] INTEGER4 NOT NULL,
  [City] TEXT(255) COLLATE JETTEXT,
  [Bank] TEXT(255) COLLATE JETTEXT,
  [State] TEXT(255) COLLATE JETTEXT
);
CREATE UNIQUE INDEX [NationalData.PrimaryKey] ON [NationalData] ([CharterNumber]);

-- Files attached to notes, types, varieties and list records, and the dated
-- cost entries of a note; shaped as the schema upgrade creates them.
CREATE TABLE [Attachments] (
  [ItemID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [Description] TEXT(255) COLLATE JETTEXT,
  [ParentItemID] INTEGER4,
  [Path] LONGTEXT COLLATE JETTEXT,
  [AttachmentType] INTEGER4,
  [Notes] LONGTEXT COLLATE JETTEXT,
  [Imported] YESNO NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX [Attachments.PrimaryKey] ON [Attachments] ([ItemID]);
CREATE INDEX [Attachments.ParentItemID] ON [Attachments] ([ParentItemID]);

CREATE TABLE [NotebookItems] (
  [ItemID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [ItemDate] DATETIME,
  [Description] TEXT(255) COLLATE JETTEXT,
  [Cost] CURRENCY,
  [ParentItemID] INTEGER4,
  [Type] TEXT(50) COLLATE JETTEXT,
  [Imported] YESNO NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX [NotebookItems.PrimaryKey] ON [NotebookItems] ([ItemID]);
CREATE INDEX [NotebookItems.ParentItemID] ON [NotebookItems] ([ParentItemID]);

-- Types shown expanded in the collections tree between runs.
CREATE TABLE [TypesToExpand] (
  [TypeId] INTEGER4,
  [CollectionId] INTEGER4
);

-- Saved queries: name and Jet SQL text, kept verbatim, and a stable id that
-- the query's attachments (type 8) hang from.
CREATE TABLE [MSysQueryDefs] (
  [Name] TEXT(64) COLLATE JETTEXT PRIMARY KEY,
  [SQL] LONGTEXT COLLATE JETTEXT,
  [Id] INTEGER4
);
