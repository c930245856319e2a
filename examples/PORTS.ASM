* PORTS.ASM - reads numbers from the input port at 60003 and writes each
* one doubled to the output port at 60001, until a zero arrives.
*
* In the simulator, define the two ports (IN at 060003, OUT at 060001) and
* type the values it asks for. At the end D3 holds how many were doubled.

INPORT  EQU     $60003
OUTPORT EQU     $60001

        ABSOLUTE
        ORG     $25000
START   MOVEQ   #0,D3
NEXT    MOVE.B  INPORT,D0       ; wait for the next value
        BEQ     DONE
        ADD.B   D0,D0
        MOVE.B  D0,OUTPORT
        ADDQ.W  #1,D3
        BRA     NEXT
DONE    STOP    #$2700
        END
