/*
 * Gives one connection the functions, aggregate, collation, price functions and paste functions
 * its SQL may call; each call makes new callback objects, so two connections never share the
 * counter in cMyAggFunc.
 */
#include "app/core/SqlExtensions.h"

#include <memory>

#include "app/core/PriceCalc.h"
#include "app/core/ProjectPaste.h"
#include "app/core/cMyAggFunc.h"
#include "app/core/cMyCollations.h"
#include "app/core/cMyFunctions.h"
#include "platform/db/Connection.h"

namespace ferlan {

void AddSqlExtensions(db::Connection& connection) {
    connection.AddUserFunctions(std::make_shared<cMyFunctions>());
    connection.AddUserAggregates(std::make_shared<cMyAggFunc>());
    connection.AddUserCollations(std::make_shared<cMyCollations>());
    AddPriceFunctions(connection);
    AddPasteFunctions(connection);
}

} // namespace ferlan
