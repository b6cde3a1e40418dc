-- A driver file from before the measurement set-up, large-signal, voice-coil, origin and
-- sensitivity columns existed. Build the .db with: sqlite3 old_schema_v1.db < old_schema_v1.sql
CREATE TABLE drivers (
    id            INTEGER PRIMARY KEY AUTOINCREMENT,
    make          TEXT    NOT NULL,
    model         TEXT    NOT NULL,
    date_measured TEXT,
    measured_by   TEXT,
    notes         TEXT,
    Re            REAL, fs     REAL, Zmax  REAL,
    f1            REAL, f2     REAL, delta_m REAL,
    fo            REAL, Dd     REAL, Zmin  REAL,
    f3            REAL,
    Z12           REAL, fs_verify REAL, R0   REAL,
    Qms           REAL, Qes   REAL,  Qts  REAL,
    mms           REAL, Rms   REAL,  BL   REAL,
    Cms           REAL, Sd    REAL,  Vas  REAL,
    Le            REAL
);
INSERT INTO drivers (make, model, date_measured, measured_by, notes, Re, fs, Zmax, Qms, Qes, Qts,
                     mms, BL, Cms, Sd, Vas, Le)
VALUES ('Acme', 'W8-100', '2019-04-02', 'Bench', 'first pair', 5.6, 32.5, 48.1, 4.2, 0.41, 0.37,
        0.0213, 7.1, 0.00112, 0.0220, 0.0765, 0.00048),
       ('Borel', 'T25', '2018-11-30', 'Datasheet', NULL, 3.2, 850.0, 9.0, 1.9, 0.9, 0.61,
        0.0004, 2.9, 0.000087, 0.00071, 0.00006, 0.00002);
