-- A collection file of the first layout, as the earliest files were
-- written: the notes without the columns the start-up upgrade adds
-- (UserValue, BarCode, ShortDesc, AskingPrice, ImportOldID, Status), the
-- reference lists' names in a column "Name", no Attachments or NotebookItems
-- table, texts under NOCASE (storage version 0). Written out in full so that
-- the tests of the upgrade and of a restore do not take the older shape from
-- the program's own table of columns. A row in each reference list keeps
-- its name under the old column, as a collector writes it: the dealer's is
-- exactly as long as its column, with accents; the customer's is shorter
-- but in Cyrillic, longer in bytes than the column in characters. A note
-- points at them.

CREATE TABLE [My Collection] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [Defects] TEXT(255) COLLATE NOCASE,
  [Quantity] INTEGER4,
  [Comments] LONGTEXT COLLATE NOCASE,
  [Date Purchased] DATETIME,
  [Current Value] CURRENCY,
  [Amount Paid] CURRENCY,
  [Location] TEXT(255) COLLATE NOCASE,
  [Serial Number] TEXT(255) COLLATE NOCASE,
  [Grading Service] TEXT(255) COLLATE NOCASE,
  [Dealer] TEXT(255) COLLATE NOCASE,
  [Date Sold] DATETIME,
  [Sold To] TEXT(255) COLLATE NOCASE,
  [Sold For] CURRENCY,
  [Want] YESNO NOT NULL DEFAULT 0,
  [Profit] CURRENCY,
  [CharterNumber] TEXT(255) COLLATE NOCASE,
  [CatalogNumber] TEXT(255) COLLATE NOCASE,
  [Grade] TEXT(255) COLLATE NOCASE,
  [UDF1] TEXT(255) COLLATE NOCASE,
  [UDF2] TEXT(255) COLLATE NOCASE,
  [Signature1] TEXT(255) COLLATE NOCASE,
  [Signature2] TEXT(255) COLLATE NOCASE,
  [SerialNumber2] TEXT(255) COLLATE NOCASE,
  [Sell] YESNO NOT NULL DEFAULT 0,
  [Show Sell Info] YESNO NOT NULL DEFAULT 0,
  [Show Buy Info] YESNO NOT NULL DEFAULT 0,
  [VarietyID] INTEGER4,
  [TypeID] INTEGER4,
  [GradingServiceId] INTEGER4,
  [SetId] INTEGER4,
  [SetId2] INTEGER4,
  [SetId3] INTEGER4,
  [CustomerId] INTEGER4,
  [LocationId] INTEGER4,
  [DealerId] INTEGER4,
  [CollectionId] INTEGER4,
  [Bitmap] LONGBINARY,
  [Bitmap2] LONGBINARY,
  [NationalCity] TEXT(255) COLLATE NOCASE,
  [NationalBank] TEXT(255) COLLATE NOCASE,
  [NationalState] TEXT(255) COLLATE NOCASE,
  [SerialNumber1] TEXT(255) COLLATE NOCASE
);
CREATE UNIQUE INDEX [My Collection.PrimaryKey] ON [My Collection] ([ID]);
CREATE INDEX [My Collection.CollectionId] ON [My Collection] ([CollectionId]);
CREATE INDEX [My Collection.TypeID] ON [My Collection] ([TypeID]);
CREATE INDEX [My Collection.VarietyID] ON [My Collection] ([VarietyID]);

-- Template of the notes table (the old one-table-per-collection layout);
-- never merged from another file.
CREATE TABLE [CollectionTemplate] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [Defects] TEXT(255) COLLATE NOCASE,
  [Quantity] INTEGER4,
  [Comments] LONGTEXT COLLATE NOCASE,
  [Date Purchased] DATETIME,
  [Current Value] CURRENCY,
  [Amount Paid] CURRENCY,
  [Location] TEXT(255) COLLATE NOCASE,
  [Serial Number] TEXT(255) COLLATE NOCASE,
  [Grading Service] TEXT(255) COLLATE NOCASE,
  [Dealer] TEXT(255) COLLATE NOCASE,
  [Date Sold] DATETIME,
  [Sold To] TEXT(255) COLLATE NOCASE,
  [Sold For] CURRENCY,
  [Want] YESNO NOT NULL DEFAULT 0,
  [Profit] CURRENCY,
  [CharterNumber] TEXT(255) COLLATE NOCASE,
  [CatalogNumber] TEXT(255) COLLATE NOCASE,
  [Grade] TEXT(255) COLLATE NOCASE,
  [UDF1] TEXT(255) COLLATE NOCASE,
  [UDF2] TEXT(255) COLLATE NOCASE,
  [Signature1] TEXT(255) COLLATE NOCASE,
  [Signature2] TEXT(255) COLLATE NOCASE,
  [SerialNumber2] TEXT(255) COLLATE NOCASE,
  [Sell] YESNO NOT NULL DEFAULT 0,
  [Show Sell Info] YESNO NOT NULL DEFAULT 0,
  [Show Buy Info] YESNO NOT NULL DEFAULT 0,
  [VarietyID] INTEGER4,
  [TypeID] INTEGER4,
  [GradingServiceId] INTEGER4,
  [SetId] INTEGER4,
  [SetId2] INTEGER4,
  [SetId3] INTEGER4,
  [CustomerId] INTEGER4,
  [LocationId] INTEGER4,
  [DealerId] INTEGER4,
  [CollectionId] INTEGER4,
  [Bitmap] LONGBINARY,
  [Bitmap2] LONGBINARY,
  [NationalCity] TEXT(255) COLLATE NOCASE,
  [NationalBank] TEXT(255) COLLATE NOCASE,
  [NationalState] TEXT(255) COLLATE NOCASE,
  [SerialNumber1] TEXT(255) COLLATE NOCASE
);
CREATE UNIQUE INDEX [CollectionTemplate.PrimaryKey] ON [CollectionTemplate] ([ID]);

-- The user's collections. Type 666 is the trash can, 7777 the want list.
CREATE TABLE [Collections] (
  [CollectionID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [Name] TEXT(255) COLLATE NOCASE,
  [Type] INTEGER4,
  [DateCreated] DATETIME,
  [Author] TEXT(255) COLLATE NOCASE,
  [Comments] TEXT(255) COLLATE NOCASE
);
CREATE UNIQUE INDEX [Collections.PrimaryKey] ON [Collections] ([CollectionID]);

-- Note types, in the binding order of the types record set. TypeID is given
-- by the program (catalogue ids below 9000000, user ids above).
CREATE TABLE [Types] (
  [TypeID] INTEGER4 NOT NULL,
  [YearsPrinted] TEXT(255) COLLATE NOCASE,
  [Description] TEXT(255) COLLATE NOCASE,
  [Series Letters] TEXT(255) COLLATE NOCASE,
  [Group] INTEGER4,
  [FaceDesign] TEXT(255) COLLATE NOCASE,
  [BackDesign] TEXT(255) COLLATE NOCASE,
  [Imprint] TEXT(255) COLLATE NOCASE,
  [Denomination] TEXT(255) COLLATE NOCASE,
  [Country] TEXT(255) COLLATE NOCASE,
  [CollectibleType] INTEGER4,
  [Keywords] TEXT(255) COLLATE NOCASE,
  [Designer] TEXT(255) COLLATE NOCASE,
  [TypeWeight] INTEGER4,
  [DenomWeight] INTEGER4,
  [PictureID] INTEGER4,
  [SortColumn] INTEGER4,
  [AddedByUser] YESNO NOT NULL DEFAULT 0,
  [SortDescending] YESNO NOT NULL DEFAULT 0,
  [GradesToShow] TEXT(255) COLLATE NOCASE,
  [ColumnsToShow] LONGBINARY
);
CREATE UNIQUE INDEX [Types.PrimaryKey] ON [Types] ([TypeID]);
CREATE INDEX [Types.Country] ON [Types] ([Country], [Denomination]);

-- Varieties, in the binding order of the varieties record set, then
-- CriswellNum (a catalogue number the import never overwrites).
CREATE TABLE [Varieties] (
  [VarietyID] INTEGER4 NOT NULL,
  [PictureID] INTEGER4,
  [AddedByUser] YESNO NOT NULL DEFAULT 0,
  [Date] TEXT(255) COLLATE NOCASE,
  [Variety] TEXT(255) COLLATE NOCASE,
  [QtyPrinted] TEXT(255) COLLATE NOCASE,
  [SerialNumbers] TEXT(255) COLLATE NOCASE,
  [City] TEXT(255) COLLATE NOCASE,
  [GovtSignatures] TEXT(255) COLLATE NOCASE,
  [BankSignatures] TEXT(255) COLLATE NOCASE,
  [Signatures] TEXT(255) COLLATE NOCASE,
  [Series] TEXT(255) COLLATE NOCASE,
  [KLNum] TEXT(255) COLLATE NOCASE,
  [FRNum] TEXT(255) COLLATE NOCASE,
  [CharterNum] TEXT(255) COLLATE NOCASE,
  [Rarity] TEXT(255) COLLATE NOCASE,
  [Bank] TEXT(255) COLLATE NOCASE,
  [Printer] TEXT(255) COLLATE NOCASE,
  [CatNum] TEXT(255) COLLATE NOCASE,
  [Seal] TEXT(255) COLLATE NOCASE,
  [Color] TEXT(255) COLLATE NOCASE,
  [VarietyDenomination] TEXT(255) COLLATE NOCASE,
  [PickNum] TEXT(255) COLLATE NOCASE,
  [Type] TEXT(255) COLLATE NOCASE,
  [State] TEXT(255) COLLATE NOCASE,
  [UseGraphic] TEXT(255) COLLATE NOCASE,
  [TypeID] INTEGER4,
  [CriswellNum] TEXT(255) COLLATE NOCASE
);
CREATE UNIQUE INDEX [Varieties.PrimaryKey] ON [Varieties] ([VarietyID]);
CREATE INDEX [Varieties.FRNum] ON [Varieties] ([FRNum]);
CREATE INDEX [Varieties.KLNum] ON [Varieties] ([KLNum]);
CREATE INDEX [Varieties.TypeID] ON [Varieties] ([TypeID]);

-- The list of value tables; each names its price table ("MDVal~" + TableID).
CREATE TABLE [ValueTables] (
  [TableID] INTEGER4 NOT NULL,
  [Name] TEXT(255) COLLATE NOCASE,
  [Description] TEXT(255) COLLATE NOCASE,
  [Author] TEXT(255) COLLATE NOCASE,
  [LastUpdated] DATETIME,
  [GradeMask] TEXT(255) COLLATE NOCASE,
  [TableName] TEXT(255) COLLATE NOCASE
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
  [Name] TEXT(50) COLLATE NOCASE,
  [Email] TEXT(255) COLLATE NOCASE,
  [City] TEXT(255) COLLATE NOCASE,
  [PostalCode] TEXT(255) COLLATE NOCASE,
  [Country] TEXT(255) COLLATE NOCASE,
  [Address] TEXT(255) COLLATE NOCASE,
  [CompanyName] TEXT(255) COLLATE NOCASE,
  [ContactTitle] TEXT(255) COLLATE NOCASE,
  [Region] TEXT(255) COLLATE NOCASE,
  [Phone] TEXT(255) COLLATE NOCASE,
  [Fax] TEXT(255) COLLATE NOCASE,
  [ContactName] TEXT(255) COLLATE NOCASE,
  [Email2] TEXT(255) COLLATE NOCASE,
  [WebSite] TEXT(255) COLLATE NOCASE,
  [Image] LONGBINARY,
  [Notes] LONGTEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX [Customers.PrimaryKey] ON [Customers] ([CustomerID]);

CREATE TABLE [Dealers] (
  [DealerId] INTEGER PRIMARY KEY AUTOINCREMENT,
  [Name] TEXT(50) COLLATE NOCASE,
  [WebSite] TEXT(255) COLLATE NOCASE,
  [SalesEmail] TEXT(255) COLLATE NOCASE,
  [TechSupportEmail] TEXT(255) COLLATE NOCASE,
  [Phone] TEXT(255) COLLATE NOCASE,
  [PostalCode] TEXT(255) COLLATE NOCASE,
  [Region] TEXT(255) COLLATE NOCASE,
  [Fax] TEXT(255) COLLATE NOCASE,
  [Country] TEXT(255) COLLATE NOCASE,
  [ContactTitle] TEXT(255) COLLATE NOCASE,
  [ContactName] TEXT(255) COLLATE NOCASE,
  [Address] TEXT(255) COLLATE NOCASE,
  [City] TEXT(255) COLLATE NOCASE,
  [Image] LONGBINARY,
  [Notes] LONGTEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX [Dealers.PrimaryKey] ON [Dealers] ([DealerId]);

CREATE TABLE [GradingServices] (
  [GradingServiceID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [Name] TEXT(50) COLLATE NOCASE,
  [WebSite] TEXT(255) COLLATE NOCASE,
  [SalesEmail] TEXT(255) COLLATE NOCASE,
  [TechSupportEmail] TEXT(255) COLLATE NOCASE,
  [Phone] TEXT(255) COLLATE NOCASE,
  [ContactName] TEXT(255) COLLATE NOCASE,
  [ContactTitle] TEXT(255) COLLATE NOCASE,
  [Address] TEXT(255) COLLATE NOCASE,
  [City] TEXT(255) COLLATE NOCASE,
  [Region] TEXT(255) COLLATE NOCASE,
  [PostalCode] TEXT(255) COLLATE NOCASE,
  [Country] TEXT(255) COLLATE NOCASE,
  [Fax] TEXT(255) COLLATE NOCASE,
  [Notes] LONGTEXT COLLATE NOCASE,
  [Image] LONGBINARY
);
CREATE UNIQUE INDEX [GradingServices.PrimaryKey] ON [GradingServices] ([GradingServiceID]);

CREATE TABLE [Locations] (
  [LocationId] INTEGER PRIMARY KEY AUTOINCREMENT,
  [LocationName] TEXT(255) COLLATE NOCASE,
  [Description] TEXT(255) COLLATE NOCASE
);
CREATE UNIQUE INDEX [Locations.PrimaryKey] ON [Locations] ([LocationId]);

CREATE TABLE [Sets] (
  [NameId] INTEGER PRIMARY KEY AUTOINCREMENT,
  [Name] TEXT(255) COLLATE NOCASE,
  [Description] TEXT(255) COLLATE NOCASE
);
CREATE UNIQUE INDEX [Sets.PrimaryKey] ON [Sets] ([NameId]);

-- The US national bank directory, one row per charter; read only.
CREATE TABLE [NationalData] (
  [CharterNumber] INTEGER4 NOT NULL,
  [City] TEXT(255) COLLATE NOCASE,
  [Bank] TEXT(255) COLLATE NOCASE,
  [State] TEXT(255) COLLATE NOCASE
);
CREATE UNIQUE INDEX [NationalData.PrimaryKey] ON [NationalData] ([CharterNumber]);

-- Types shown expanded in the collections tree between runs.
CREATE TABLE [TypesToExpand] (
  [TypeId] INTEGER4
);

-- Saved queries: name and Jet SQL text, kept verbatim.
CREATE TABLE [MSysQueryDefs] (
  [Name] TEXT(64) COLLATE NOCASE PRIMARY KEY,
  [SQL] LONGTEXT COLLATE NOCASE
);

INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (1, 'First notes', 0);
INSERT INTO [Customers] ([CustomerID], [Name], [City]) VALUES (1, 'Коллекционер Пётр Ильич Чайковский', 'Клин');
INSERT INTO [Dealers] ([DealerId], [Name], [City]) VALUES (1, 'Numismatique de la Côte-d''Émeraude, Genève, Zürich', 'Genève');
INSERT INTO [GradingServices] ([GradingServiceID], [Name], [City]) VALUES (1, 'Gradation Numismatique Européenne', 'Lyon');
INSERT INTO [My Collection] ([ID], [Quantity], [CollectionId], [CustomerId], [DealerId], [GradingServiceId])
  VALUES (1, 2, 1, 1, 1, 1);
