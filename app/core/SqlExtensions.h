// Registers the application's SQL extensions on a connection: a new
// cMyFunctions, cMyAggFunc and cMyCollations, in this order. The information
// prices and every project's working database get them; the model does not.
#pragma once

namespace db {
class Connection;
}

namespace ferlan {

void AddSqlExtensions(db::Connection& connection);

} // namespace ferlan
