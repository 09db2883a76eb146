<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>jobs</name>
    <message>
        <source>it is read-only</source>
        <translation>sie ist schreibgeschützt</translation>
    </message>
    <message>
        <source>its mode</source>
        <translation>ihr Modus</translation>
    </message>
    <message>
        <source>%1 could not be kept on a new file (%2)</source>
        <translation>%1 ließ sich nicht auf eine neue Datei übertragen (%2)</translation>
    </message>
    <message>
        <source>Could not write %1: %2</source>
        <translation>%2 – %1 wurde nicht geschrieben</translation>
    </message>
</context>
</TS>
