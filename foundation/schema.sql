-- Tables of a new kelmora database, with the rows every installation starts with.
-- The build runs this script once to make the seed database (mkseed).
-- The loader splits the script into statements at every semicolon that ends a
-- line and runs them all in one transaction: end each statement with a semicolon
-- at its line end, and use no semicolon anywhere else (not in texts, not in comments).

-- Settings of the installation (10001-10024) and display colours (20001-20019).
CREATE TABLE M_SYSTEM (
    SYS_NO INTEGER NOT NULL PRIMARY KEY,
    TITLE  TEXT,
    VAL    INTEGER NOT NULL
);

-- Settings. Text-valued rows carry VAL 0: a NULL VAL would make the whole read fail.
-- 10004 holds the six hourly-wage band bounds in TITLE, 10010 the company name,
-- 10011-10018 the names of allowances 0-7 (allowance 0 is the commuting allowance).
INSERT INTO M_SYSTEM (SYS_NO, TITLE, VAL) VALUES
    (10001, '賃金締切日', 29),
    (10002, '週の締め曜日', 1),
    (10003, '法定休日数', 5),
    (10004, '0000,2400,2400,2400,2400,2400', 0),
    (10005, '予備', 0),
    (10006, '日付変更時刻', 0),
    (10007, '始業時刻', 8),
    (10008, '賃金支払月', 1),
    (10009, '賃金支払日', 29),
    (10010, NULL, 0),
    (10011, '通勤手当', 0),
    (10012, NULL, 0),
    (10013, NULL, 0),
    (10014, NULL, 0),
    (10015, NULL, 0),
    (10016, NULL, 0),
    (10017, NULL, 0),
    (10018, NULL, 0),
    (10019, '開始時刻の丸め', 1),
    (10020, '終了時刻の丸め', 0),
    (10021, '継続勤務の間隔', 7),
    (10022, '時間入力の丸める単位', 15),
    (10023, '給与計算時の1円未満端数処理(この値以下を切り捨てる)', 50),
    (10024, '月度表示調整(0:しない -1:する【7月分を6/21-7/20とする】)', 0);

-- Display colours, 0x00BBGGRR with red in the low byte. No screen edits them.
-- 20003 is not read, so it has no row.
INSERT INTO M_SYSTEM (SYS_NO, TITLE, VAL) VALUES
    (20001, '一覧の偶数行の背景色', 16777215),
    (20002, '一覧の見出しセルの色', 16768991),
    (20004, '入力セルの色', 16777215),
    (20005, '選択セルの色', 12566527),
    (20006, '選択・編集できないセルの色', 12632256),
    (20007, '一覧の奇数行の背景色', 14680063),
    (20008, '休業日の色', 14671871),
    (20009, '予備', 16760767),
    (20010, '計画の表示色1', 14679999),
    (20011, '計画の表示色2', 16768959),
    (20012, '予備', 255),
    (20013, '警告の色', 255),
    (20014, '時間表示枠の色1', 16776960),
    (20015, '時間表示枠の色2', 16711935),
    (20016, '予備', 32768),
    (20017, 'カレンダーの色0(黒)', 0),
    (20018, 'カレンダーの色1(青)', 16711680),
    (20019, 'カレンダーの色2(赤)', 255);

-- Employment types. 0 is "none" (hidden in the list), 1-5 are built in.
CREATE TABLE M_KUBUN (
    KUBUN_NO   INTEGER NOT NULL PRIMARY KEY,
    KUBUN_NAME TEXT,
    KUBUN_KIGO TEXT,
    COLOR      INTEGER NOT NULL,
    DISP_SEQ   INTEGER NOT NULL
);

-- Type 0 needs a name: it is copied into the pay slips of staff without a type.
INSERT INTO M_KUBUN (KUBUN_NO, KUBUN_NAME, KUBUN_KIGO, COLOR, DISP_SEQ) VALUES
    (0, '未設定', '', 16777215, 0),
    (1, 'アルバイト', 'ア', 16777215, 1),
    (2, 'パート', 'パ', 16777215, 2),
    (3, '契約スタッフ', '契', 16777215, 3),
    (4, '委託スタッフ', '委', 16777215, 4),
    (5, '派遣スタッフ', '派', 16777215, 5);

-- Work types against which staff are planned in quarter-hour slots. 1 is built in.
CREATE TABLE M_SAGYO (
    SAGYO_NO   INTEGER NOT NULL PRIMARY KEY,
    SAGYO_NAME TEXT,
    SAGYO_KIGO TEXT,
    COLOR      INTEGER NOT NULL,
    NINZU      TEXT,
    SGROUP_NO  INTEGER NOT NULL,
    DISP_SEQ   INTEGER NOT NULL
);

-- The built-in work type: every new staff member's own work type. Its name and
-- symbol cannot be changed on screen. NINZU is 96 head counts "00" (192 zeros).
INSERT INTO M_SAGYO (SAGYO_NO, SAGYO_NAME, SAGYO_KIGO, COLOR, NINZU, SGROUP_NO, DISP_SEQ) VALUES
    (1, '共通', '共', 8421631, hex(zeroblob(96)), 0, 0);

-- Shift patterns: named working times with up to three rests, or kinds of day off.
CREATE TABLE M_SHIFT (
    SHIFT_NO    INTEGER NOT NULL PRIMARY KEY,
    SHIFT_NAME  TEXT,
    SHIFT_KIGO  TEXT,
    TIMEBELT    TEXT,
    RESTTIME    INTEGER NOT NULL,
    DISP_SEQ    INTEGER NOT NULL,
    COLOR       INTEGER NOT NULL,
    BUNRUI      INTEGER NOT NULL,
    USER_BUNRUI TEXT
);

-- Built-in patterns 0-6. BUNRUI 0 marks a system pattern the palette leaves out.
-- 0 clears a day, 1 is the staff member's own weekday time, 2 a day painted with
-- work types only, 4 paid leave, 3, 5 and 6 pre-registered days off.
INSERT INTO M_SHIFT (SHIFT_NO, SHIFT_NAME, SHIFT_KIGO, TIMEBELT, RESTTIME, DISP_SEQ, COLOR, BUNRUI, USER_BUNRUI) VALUES
    (0, '解除', NULL, NULL, 0, 0, 16777215, 0, NULL),
    (1, '出勤', '出', NULL, 0, 1, 16777215, 0, NULL),
    (2, '時間割付', '時', NULL, 0, 2, 16777215, 0, NULL),
    (3, '所定休日', '休', NULL, 0, 3, 16777215, 1, NULL),
    (4, '有給休暇', '有', NULL, 0, 4, 16777215, 1, NULL),
    (5, '欠勤', '欠', NULL, 0, 5, 16777215, 1, NULL),
    (6, '法定休日', '法', NULL, 0, 6, 16777215, 1, NULL);

-- Personal data of each staff member (not versioned).
CREATE TABLE M_HITO (
    HITO_NO     INTEGER NOT NULL PRIMARY KEY,
    HITO_NAME   TEXT,
    FURIGANA    TEXT,
    SEIBETSU    INTEGER NOT NULL,
    SEINEN_DATE TEXT,
    KANRI_NO    TEXT,
    TEL_NO      TEXT,
    KEITAI_NO   TEXT,
    FAX_NO      TEXT,
    MAIL_ADDR   TEXT,
    HAISHIN_NO  INTEGER NOT NULL,
    YUBIN       TEXT,
    JUSYO       TEXT,
    MEN_DATE    TEXT,
    MEN_TANTO   TEXT,
    BIKO        TEXT,
    SIKYUHOHO   TEXT,
    SAKUJYO_FLG INTEGER NOT NULL DEFAULT 0,
    NOTICE_DATA TEXT
);

-- Revisions of each staff member's employment conditions, by revision date.
CREATE TABLE M_HITO_RIREKI (
    HITO_NO       INTEGER NOT NULL,
    YYYYMMDD      TEXT NOT NULL,
    VALID         INTEGER NOT NULL,
    COMMENT       TEXT,
    KUBUN_NO      INTEGER NOT NULL,
    YUKYU_LEN     INTEGER NOT NULL,
    YUKYU_KIN     INTEGER NOT NULL,
    WEEKWORKHOUR  INTEGER NOT NULL,
    JIKYU_TIME    TEXT NOT NULL,
    JIKYU         TEXT NOT NULL,
    TEATE         TEXT,
    SUN_SHIFT_NO  INTEGER NOT NULL,
    MON_SHIFT_NO  INTEGER NOT NULL,
    TUE_SHIFT_NO  INTEGER NOT NULL,
    WED_SHIFT_NO  INTEGER NOT NULL,
    THU_SHIFT_NO  INTEGER NOT NULL,
    FRI_SHIFT_NO  INTEGER NOT NULL,
    SAT_SHIFT_NO  INTEGER NOT NULL,
    SUN_USER_TIME TEXT,
    MON_USER_TIME TEXT,
    TUE_USER_TIME TEXT,
    WED_USER_TIME TEXT,
    THU_USER_TIME TEXT,
    FRI_USER_TIME TEXT,
    SAT_USER_TIME TEXT,
    USER_RESTTIME TEXT NOT NULL,
    SYOZOKU       TEXT,
    MYSAGYO_NO    INTEGER NOT NULL,
    TSUKIBARAI    INTEGER NOT NULL,
    KEIYAKU_SYMD  TEXT NOT NULL,
    KEIYAKU_EYMD  TEXT NOT NULL,
    PRIMARY KEY (HITO_NO, YYYYMMDD)
);

-- Skill of a staff member in a work type, for the mail recipient search. Nothing writes it.
CREATE TABLE M_HITOSKILL (
    HITO_NO  INTEGER NOT NULL,
    SAGYO_NO INTEGER NOT NULL,
    SKILL    INTEGER NOT NULL,
    PRIMARY KEY (HITO_NO, SAGYO_NO)
);

-- Names of the mail delivery classes shown in the recipients grid.
CREATE TABLE M_HAISHIN (
    HAISHIN_NO INTEGER NOT NULL PRIMARY KEY,
    HAISHIN    TEXT NOT NULL
);

INSERT INTO M_HAISHIN (HAISHIN_NO, HAISHIN) VALUES
    (0, 'メール不可'),
    (1, 'メール可');

-- Closed days of the whole shop. A day without a row is open.
CREATE TABLE M_HOLIDAY (
    YYYYMMDD TEXT NOT NULL PRIMARY KEY,
    HOLIDAY  INTEGER NOT NULL DEFAULT 1
);

-- Days on which one work type departs from the shop's closed-day state.
CREATE TABLE M_HOLIDAY2 (
    YYYYMMDD TEXT NOT NULL,
    SAGYO_NO INTEGER NOT NULL,
    HOLIDAY  INTEGER NOT NULL,
    PRIMARY KEY (YYYYMMDD, SAGYO_NO)
);

-- Calendar day colours (dates as numbers yyyymmdd) and the marker rows (yyyymm)
-- of the months seeded from the holiday data.
CREATE TABLE M_KOYOMI (
    YYYYMMDD INTEGER NOT NULL PRIMARY KEY,
    COLORNO  INTEGER NOT NULL
);

-- Stored mail templates.
CREATE TABLE M_MAIL_HINAGATA (
    HINA_NO   INTEGER NOT NULL PRIMARY KEY,
    HINA_NAME TEXT,
    HINAGATA  TEXT,
    SUBJECT   TEXT
);

-- Actual results of one staff member on one day, with the pay slip that covers the day.
-- The last six columns are the slip bookkeeping of the ledger, and their defaults are
-- the placeholders every results row starts with.
CREATE TABLE M_HITO_JISSEKI (
    HITO_NO             INTEGER NOT NULL,
    YYYYMMDD            TEXT NOT NULL,
    JFLAG               INTEGER NOT NULL,
    JJIKYUTYPE          INTEGER NOT NULL,
    JKUBUN              INTEGER NOT NULL,
    JKINMUSE            TEXT,
    JKYUKEISE1          TEXT,
    JKYUKEISE2          TEXT,
    JKYUKEISE3          TEXT,
    JKINMUSUM           REAL NOT NULL,
    JKYUKEISUM          REAL NOT NULL,
    JJITSUDOSUM         REAL NOT NULL,
    JKINMUTIME          TEXT,
    JFLAG_DATE          INTEGER NOT NULL,
    JISSEKI_DATE        INTEGER NOT NULL,
    NEED_SAIKEISAN      INTEGER NOT NULL,
    KINTAI_HEI          REAL,
    KINTAI_KYU1         REAL,
    KINTAI_KYU2         REAL,
    KINTAI_YUKYU        REAL,
    SIKYU_KIHON         INTEGER,
    SIKYU_TEATENAME0    TEXT,
    SIKYU_TEATENAME1    TEXT,
    SIKYU_TEATENAME2    TEXT,
    SIKYU_TEATENAME3    TEXT,
    SIKYU_TEATENAME4    TEXT,
    SIKYU_TEATEVALUE0   INTEGER,
    SIKYU_TEATEVALUE1   INTEGER,
    SIKYU_TEATEVALUE2   INTEGER,
    SIKYU_TEATEVALUE3   INTEGER,
    SIKYU_TEATEVALUE4   INTEGER,
    SIKYU_HOLIDAYTEATE1 INTEGER,
    SIKYU_HOLIDAYTEATE2 INTEGER,
    SIKYUNAME1          TEXT,
    SIKYUNAME2          TEXT,
    SIKYUNAME3          TEXT,
    SIKYUNAME4          TEXT,
    SIKYUNAME5          TEXT,
    SIKYUVALUE1         INTEGER,
    SIKYUVALUE2         INTEGER,
    SIKYUVALUE3         INTEGER,
    SIKYUVALUE4         INTEGER,
    SIKYUVALUE5         INTEGER,
    KAZEISIKYU          INTEGER,
    HIKAZEISIKYU        INTEGER,
    SIKYUGOKEI          INTEGER,
    KOJO_KENKOHOKEN     INTEGER,
    KOJO_KOSEINENKIN    INTEGER,
    KOJO_KOYOHOKEN      INTEGER,
    HOKENGOKEI          INTEGER,
    KAZEITAISYO         INTEGER,
    KOJO_SYOTOKUZEI     INTEGER,
    KOJO_JUMINZEI       INTEGER,
    KOJONAME1           TEXT,
    KOJONAME2           TEXT,
    KOJONAME3           TEXT,
    KOJONAME4           TEXT,
    KOJONAME5           TEXT,
    KOJOVALUE1          INTEGER,
    KOJOVALUE2          INTEGER,
    KOJOVALUE3          INTEGER,
    KOJOVALUE4          INTEGER,
    KOJOVALUE5          INTEGER,
    KOJOGOKEI           INTEGER,
    SASIHIKISIKYU       INTEGER,
    FURIKOMISIKYU       INTEGER,
    GENKINSIKYU         INTEGER,
    FURIKOMISAKI1       TEXT,
    FURIKOMISAKI2       TEXT,
    SIKYUBI_Y           INTEGER,
    SIKYUBI_M           INTEGER,
    SIKYUBI_D           INTEGER,
    SYOZOKU             TEXT,
    KANRI_NO            TEXT,
    SIMEI               TEXT,
    COMPANYNAME         TEXT,
    TSUKIBARAI          INTEGER NOT NULL DEFAULT -1,
    FURIGANA            TEXT(30) NOT NULL DEFAULT '－',
    KOYOKEITAI          TEXT(20) NOT NULL DEFAULT '－',
    YYYYMM              TEXT(6) NOT NULL DEFAULT '000000',
    SIKYU_TYOSEI        LONG NOT NULL DEFAULT 0,
    KOJO_TYOSEI         LONG NOT NULL DEFAULT 0,
    PRIMARY KEY (HITO_NO, YYYYMMDD)
);

-- The ledger reads a member's pay month by its pay date.
CREATE INDEX IX_HITO_JISSEKI_SIKYUBI ON M_HITO_JISSEKI (HITO_NO, SIKYUBI_Y, SIKYUBI_M);

-- Yearly wage ledger: pay months, half-year bonuses and adjustments, and totals.
CREATE TABLE M_HITO_DAITYO (
    HITO_NO             INTEGER NOT NULL,
    YYYYMM              TEXT(6) NOT NULL,
    DELETEHITODATE      TEXT(14) NOT NULL,
    KINTAI_HEI          SINGLE NOT NULL,
    KINTAI_KYU1         SINGLE NOT NULL,
    KINTAI_KYU2         SINGLE NOT NULL,
    KINTAI_YUKYU        SINGLE NOT NULL,
    SIKYU_KIHON         LONG NOT NULL,
    SIKYU_TEATENAME0    TEXT(20) NOT NULL,
    SIKYU_TEATEVALUE0   LONG NOT NULL,
    SIKYU_TEATENAME1    TEXT(20) NOT NULL,
    SIKYU_TEATEVALUE1   LONG NOT NULL,
    SIKYU_TEATENAME2    TEXT(20) NOT NULL,
    SIKYU_TEATEVALUE2   LONG NOT NULL,
    SIKYU_TEATENAME3    TEXT(20) NOT NULL,
    SIKYU_TEATEVALUE3   LONG NOT NULL,
    SIKYU_TEATENAME4    TEXT(20) NOT NULL,
    SIKYU_TEATEVALUE4   LONG NOT NULL,
    SIKYU_HOLIDAYTEATE1 LONG NOT NULL,
    SIKYU_HOLIDAYTEATE2 LONG NOT NULL,
    SIKYUNAME1          TEXT(20) NOT NULL,
    SIKYUVALUE1         LONG NOT NULL,
    SIKYUNAME2          TEXT(20) NOT NULL,
    SIKYUVALUE2         LONG NOT NULL,
    SIKYUNAME3          TEXT(20) NOT NULL,
    SIKYUVALUE3         LONG NOT NULL,
    SIKYUNAME4          TEXT(20) NOT NULL,
    SIKYUVALUE4         LONG NOT NULL,
    SIKYUNAME5          TEXT(20) NOT NULL,
    SIKYUVALUE5         LONG NOT NULL,
    KAZEISIKYU          LONG NOT NULL,
    HIKAZEISIKYU        LONG NOT NULL,
    SIKYU_TYOSEI        LONG NOT NULL,
    SIKYUGOKEI          LONG NOT NULL,
    KOJO_KENKOHOKEN     LONG NOT NULL,
    KOJO_KOSEINENKIN    LONG NOT NULL,
    KOJO_KOYOHOKEN      LONG NOT NULL,
    HOKENGOKEI          LONG NOT NULL,
    KAZEITAISYO         LONG NOT NULL,
    KOJO_SYOTOKUZEI     LONG NOT NULL,
    KOJO_JUMINZEI       LONG NOT NULL,
    KOJONAME1           TEXT(20) NOT NULL,
    KOJOVALUE1          LONG NOT NULL,
    KOJONAME2           TEXT(20) NOT NULL,
    KOJOVALUE2          LONG NOT NULL,
    KOJONAME3           TEXT(20) NOT NULL,
    KOJOVALUE3          LONG NOT NULL,
    KOJONAME4           TEXT(20) NOT NULL,
    KOJOVALUE4          LONG NOT NULL,
    KOJONAME5           TEXT(20) NOT NULL,
    KOJOVALUE5          LONG NOT NULL,
    KOJO_TYOSEI         LONG NOT NULL,
    KOJOGOKEI           LONG NOT NULL,
    SASIHIKISIKYU       LONG NOT NULL,
    SYOZOKU             TEXT(20) NOT NULL,
    KANRI_NO            TEXT(20) NOT NULL,
    SIMEI               TEXT(30) NOT NULL,
    FURIGANA            TEXT(30) NOT NULL,
    COMPANYNAME         TEXT(20) NOT NULL,
    KOYOKEITAI          TEXT(20) NOT NULL,
    CONSTRAINT M_HITO_DAITYO_PKEY PRIMARY KEY (HITO_NO, YYYYMM, DELETEHITODATE)
);

-- Memo and weather of one day of the calendar window.
CREATE TABLE TR_CALENDAR (
    YYYYMMDD   TEXT NOT NULL PRIMARY KEY,
    HOLIDAY    INTEGER NOT NULL,
    COMMENT    TEXT,
    TENKI_ASA  INTEGER NOT NULL,
    TENKI_HIRU INTEGER NOT NULL,
    TENKI_YORU INTEGER NOT NULL
);

-- Numbered diary lines of one day of the calendar window.
CREATE TABLE TR_CAL_DETAIL (
    YYYYMMDD TEXT NOT NULL,
    SEQ_NO   INTEGER NOT NULL,
    DCOMMENT TEXT,
    YMDHNS   TEXT,
    PRIMARY KEY (YYYYMMDD, SEQ_NO)
);

-- Saved summary of one day's plan: who is planned to work. The plan itself is in the day files.
CREATE TABLE TR_CAL_YOTEI (
    YYYYMMDD   TEXT NOT NULL PRIMARY KEY,
    YOTEI      TEXT,
    UPDATEDATE TEXT
);

-- Send log: one row per sent mail document. The insert names only the first four columns.
CREATE TABLE TR_MAIL_BUF (
    YMDHNS     TEXT NOT NULL PRIMARY KEY,
    SYURUI     INTEGER NOT NULL,
    SUBJECT    TEXT,
    HONBUN     TEXT,
    SAGYO_NO   INTEGER NOT NULL DEFAULT 0,
    SAGYO_DATE TEXT DEFAULT '99999999',
    TIME_S     TEXT DEFAULT '999999999999',
    TIME_E     TEXT DEFAULT '999999999999'
);

-- Send log: one row per recipient of a sent document.
CREATE TABLE TR_MAIL_DETAIL (
    YMDHNS      TEXT NOT NULL,
    HITO_NO     INTEGER NOT NULL,
    SOSHIN_DATE TEXT,
    SOSHIN_FLG  INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (YMDHNS, HITO_NO)
);

-- Labour-cost budget of one business month (yyyymm as a number). YOBI1-YOBI5 are never read.
CREATE TABLE W_GATSUDO (
    YYYYMM INTEGER NOT NULL PRIMARY KEY,
    YOBI1  INTEGER,
    YOBI2  TEXT,
    YOBI3  TEXT,
    YOBI4  INTEGER,
    YOBI5  INTEGER,
    YOSAN  INTEGER NOT NULL
);

-- Database updates applied to this file. A new database already has the structure
-- and the settings rows 10022 and 10023 of both updates, so it carries their rows.
CREATE TABLE "変更履歴" (
    "日時"           TEXT NOT NULL PRIMARY KEY,
    "EXEバージョン"  TEXT,
    "下位互換性有無" TEXT,
    "変更内容"       TEXT
);

INSERT INTO "変更履歴" ("日時", "EXEバージョン", "下位互換性有無", "変更内容") VALUES
    ('20050901', '2.5.9.X', 'あり', 'EXEによるデータベース更新処理による。賃金台帳テーブル新設。実績テーブルフィールド追加。'),
    ('20050920', '2.5.9.X', 'あり', 'EXEによるデータベース更新処理による。給与の端数処理設定値追加。');
