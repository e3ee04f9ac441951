// The DAO layer in one include.
#pragma once

#include "platform/dao/daoconst.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daofieldexchange.h"
#include "platform/dao/daoinfo.h"
#include "platform/dao/daoquerydef.h"
#include "platform/dao/daorecordset.h"
#include "platform/dao/daotabledef.h"
#include "platform/dao/daoworkspace.h"
#include "platform/values/olecurrency.h"
#include "platform/values/oledatetime.h"
#include "platform/values/olevariant.h"
