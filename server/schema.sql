-- The store of gemwall-server. The same text creates it on SQLite and on PostgreSQL.
CREATE TABLE IF NOT EXISTS gw_meta (
    name TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
-- A player, or a house opponent of the arena (house = 1, no device). The device is a keyed
-- hash of the device id, never the id itself.
CREATE TABLE IF NOT EXISTS gw_player (
    id BIGINT PRIMARY KEY,
    device TEXT UNIQUE,
    house INTEGER NOT NULL,
    name TEXT NOT NULL,
    head INTEGER NOT NULL,
    document TEXT,
    card TEXT
);
-- The best score of a player per stage id ("1".."400", "score_default"); seq orders ties.
CREATE TABLE IF NOT EXISTS gw_score (
    player BIGINT NOT NULL,
    stage TEXT NOT NULL,
    score BIGINT NOT NULL,
    seq BIGINT NOT NULL,
    PRIMARY KEY (player, stage)
);
CREATE INDEX IF NOT EXISTS gw_score_by_stage ON gw_score (stage, score, seq);
-- The arena ladder: ranks 1..N, each held by one player.
CREATE TABLE IF NOT EXISTS gw_arena (
    rank INTEGER PRIMARY KEY,
    player BIGINT NOT NULL UNIQUE
);
