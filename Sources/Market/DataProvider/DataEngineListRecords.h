#pragma once

// The records the engine's list, watch-list, broker, product and security fields hold.
#include "Market/DataProvider/AttentionTrendListItem.h"
#include "Market/DataProvider/DelegateInfoList.h"
#include "Market/DataProvider/OpenFundStatic.h"
#include "Market/DataProvider/PlantList.h"
#include "Market/DataProvider/ProductListItem.h"
#include "Market/DataProvider/QueryDataID.h"
#include "Market/DataProvider/SecurityDynamic.h"
#include "Market/DataProvider/SecurityMinData.h"
#include "Market/DataProvider/SecurityMinDataItem.h"
#include "Market/DataProvider/SecurityMinVal.h"
#include "Market/DataProvider/StockID.h"
#include "Market/DataProvider/StockList.h"
