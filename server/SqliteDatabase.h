#pragma once
// SQLite in WAL mode: readers never wait for the writer, several server processes on one
// machine may share the file, and a commit is on disk before the server answers.
#include <string>

#include "server/SqlDatabase.h"

class SqliteDatabase : public SqlDatabase {
  public:
    explicit SqliteDatabase(std::string path);
    const char* Kind() const override { return "sqlite"; }
    const char* SerialKey() const override { return "INTEGER PRIMARY KEY AUTOINCREMENT"; }
    // BEGIN IMMEDIATE holds the file's one write lock: no row locks needed.
    const char* RowLock() const override { return ""; }
    std::unique_ptr<SqlConnection> Connect() override;

  private:
    std::string m_path;
};
