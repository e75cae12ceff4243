/*
 * Picks the database behind a SqlServerStore from the prefix of a URI, and throws StoreError for a
 * prefix it does not know.
 */
#include "server/OpenStore.h"

#include "server/PostgresDatabase.h"
#include "server/SqlServerStore.h"
#include "server/SqliteDatabase.h"

std::unique_ptr<ServerStore> OpenStore::FromUri(const std::string& uri, size_t connections,
                                                size_t writers) {
    auto starts = [&](const char* prefix) { return uri.rfind(prefix, 0) == 0; };
    if (starts("sqlite:")) {
        // Cuts off the seven characters of "sqlite:", so sqlite:game.db opens game.db. The
        // PostgreSQL branch passes its URI on whole.
        std::string path = uri.substr(7);
        if (path.empty()) throw StoreError("sqlite: needs a file");
        return std::make_unique<SqlServerStore>(std::make_unique<SqliteDatabase>(path), connections,
                                                1);
    }
    if (starts("postgresql://") || starts("postgres://"))
        return std::make_unique<SqlServerStore>(std::make_unique<PostgresDatabase>(uri),
                                                connections, writers);
    throw StoreError("--db is sqlite:FILE or postgresql://...");
}
