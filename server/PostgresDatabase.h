#pragma once
// PostgreSQL through libpqxx: every server process holds a few connections; all state is in
// the database, so any number of processes may serve the same players.
#include <string>

#include "server/SqlDatabase.h"

class PostgresDatabase : public SqlDatabase {
  public:
    // uri: a libpq connection string ("postgresql://user@host:port/db" or "host=... ...").
    explicit PostgresDatabase(std::string uri);
    const char* Kind() const override { return "postgresql"; }
    const char* SerialKey() const override { return "BIGSERIAL PRIMARY KEY"; }
    const char* RowLock() const override { return " FOR UPDATE"; }
    std::unique_ptr<SqlConnection> Connect() override;

  private:
    std::string m_uri;
};
