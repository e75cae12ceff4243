#pragma once
// The little the store needs from a SQL database: connections that run one statement with
// bound parameters and answer its rows as text. Values are never spliced into statement text:
// placeholders are $1, $2, ... in both databases. Failures throw StoreError.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "server/ServerStore.h"

class SqlConnection {
  public:
    using Param = std::variant<int64_t, std::string>;
    struct Result {
        std::vector<std::vector<std::string>> rows;
        int64_t affected = 0;
    };

    virtual ~SqlConnection() = default;
    // sql must outlive the connection (statements are prepared once per connection).
    virtual Result Exec(const char* sql, const std::vector<Param>& params = {}) = 0;
    // Statements without parameters, several at once (the schema's migrations).
    virtual void Script(const std::string& sql) = 0;
    // A write transaction that other writers wait for.
    virtual void Begin() = 0;
    // A read-only transaction that sees one snapshot; ended by Commit.
    virtual void BeginRead() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    // Serialises concurrent schema upgrades (another process may be starting too).
    virtual void LockForMigration() = 0;
};

class SqlDatabase {
  public:
    virtual ~SqlDatabase() = default;
    virtual const char* Kind() const = 0;
    // The column type of an auto-numbered 64-bit key.
    virtual const char* SerialKey() const = 0;
    // What follows a SELECT to lock its rows until the transaction ends ("" when a write
    // transaction already excludes other writers).
    virtual const char* RowLock() const = 0;
    virtual std::unique_ptr<SqlConnection> Connect() = 0;
};

// Parses a column as a 64-bit integer (0 when empty).
int64_t SqlInt(const std::string& text);
