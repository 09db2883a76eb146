<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Sample</name>
    <message>
        <source>Open the set</source>
        <translation>Den Satz öffnen</translation>
    </message>
</context>
</TS>
